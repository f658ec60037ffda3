#pragma once

#include "model/WidgetInstance.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <optional>

namespace qv {

class ThemeStore;
class TickCoordinator;

// A canvas of live widget tiles laid freely over a backdrop bitmap: the board
// picture of a shared board and the board captures. The backdrop is drawn
// once into one bitmap, which is both the bottom layer and the picture liquid
// tiles refract in the canvas's coordinate space.
class BoardComposition : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        WidgetInstance instance;
        QPointF at; // top-left corner, in canvas points
    };
    struct Spec {
        QSizeF canvas;
        QImage backdrop;     // the bitmap from renderBackdrop at `scale`
        double scale = 2;
        QString space;       // the coordinate space's name
        bool liquidBackdrop = true;
        bool brandLabel = false;
        bool demoContent = false; // sample content, never the user's own data
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
    };

    // The largest canvas side a board picture may have, in points: the picture
    // writer's largest side at scale 2.
    static constexpr double maxCanvasSide = 8192;

    BoardComposition(const Spec& spec, const QList<Tile>& tiles, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The backdrop layer alone at `scale`: `picture` scaled to cover the canvas
    // (centred, the overflow cut off), or the painted wallpaper when there is
    // none. A null image when the bitmap would be too large.
    static QImage renderBackdrop(const QSizeF& canvas, const std::optional<QImage>& picture, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Spec m_spec;
};

} // namespace qv
