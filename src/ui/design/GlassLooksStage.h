#pragma once

#include "host/LiquidPreviewBackdrop.h"
#include "look/GlassStyle.h"

#include <QRectF>
#include <QSizeF>

namespace qv {

class ThemeStore;
class TickCoordinator;

// Where the stage's row of looks sits: 676 points wide, scaled by
// min(width / 720, 1) about the centre of its top edge, 22 points (scaled)
// below the top.
struct GlassStageGeometry {
    static constexpr double designWidth = 720;
    static constexpr double rowWidth = 676;
    static constexpr double rowTop = 22;
    double scale = 1;
    double top = rowTop;
    // The scaled row's left edge and width.
    double left = 0;
    double width = rowWidth;

    static GlassStageGeometry of(const QSizeF& size);
};

// A still scene of the three glass families side by side (Frosted, Clear,
// Liquid), each with the same three tiles over the preview wallpaper and its
// name and a line under them. The wallpaper is rendered once for the stage;
// the liquid tiles cut their part out of it by where they sit on the stage.
class GlassLooksStage : public LiquidPreviewBackdrop {
    Q_OBJECT
public:
    static inline const QString space = QStringLiteral("glassIntroStage");

    struct Setup {
        QSizeF size{720, 330};
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        bool snapshot = false; // a capture: settled tiles at the pinned time
    };
    explicit GlassLooksStage(const Setup& setup, QWidget* parent = nullptr);

    // The glass each column draws with, whatever the theme store holds.
    struct ColumnGlass {
        GlassStyle look;
        bool clear;
        bool liquid;
        double strength;
    };
    static QList<ColumnGlass> columns();

    QSize sizeHint() const override { return m_size.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QSizeF m_size;
    QWidget* m_row = nullptr;
    QWidget* m_shade = nullptr;
};

} // namespace qv
