#pragma once

#include "CustomCanvasMath.h"
#include "CustomDemoTile.h"
#include "CustomDraftTile.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "look/Theme.h"
#include "settings/AnimationPace.h"

#include <QPointer>
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

namespace qv {

class AppSettings;
class ThemeStore;
class TickCoordinator;
class ViewEnvironment;
class CustomCanvasOverlay;

// A custom widget's tile (the demo tile of the definition it is given, stored
// or not) at its natural size, scaled down to fit a framed box of a fixed
// height on the preview wallpaper. Off screen, its tile is paused.
class CustomWidgetPreviewBox : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        CustomWidgetDefinition widget;
        WidgetSize size = WidgetSize::large;
        qreal height = 122;
        std::optional<CustomWidgetDefinition> draft;
        bool sample = false;
        bool animated = true;
        // The editor's canvas: the overlay over the tile, and the tile's frames reported.
        std::optional<CustomCanvasBinding> canvas = {};
        // Draws what the runtime holds for the sources and asks none (the
        // editor's designs, made of a draft whose address may be half typed);
        // always so with a draft.
        bool heldSourcesOnly = false;
    };
    // What the tile is drawn with; all may be null.
    struct Host {
        AppSettings* settings = nullptr;
        ThemeStore* theme = nullptr;
        TickCoordinator* ticker = nullptr;
        bool dark = true;
        // How the tile's view is made; none: the application's installed drawing.
        CustomDraftTiles draftTiles = {};
        Theme chrome = Theme::defaultTheme(); // the canvas outline's accent
    };
    CustomWidgetPreviewBox(Spec spec, Host host, QWidget* parent = nullptr);
    ~CustomWidgetPreviewBox() override;

    void setSpec(Spec spec);
    const Spec& spec() const { return m_spec; }
    const CustomWidgetDefinition& shown() const { return m_spec.draft ? *m_spec.draft : m_spec.widget; }
    qreal fitFactor() const;
    // The tile's pace now: by the energy mode while the window shows, and
    // paused while the box is scrolled out of view.
    AnimationPace pace() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the desktop's own custom tile view draws the preview (the drawing is installed).
    bool drawsLiveTile() const;
    // The tile: the desktop's host of the shown definition.
    CustomDemoTile* tile() const { return m_tile; }
    // The custom widget view inside it, when it draws one.
    QWidget* draftTile() const;
    // The button titles the tile cannot show whole at its size.
    QStringList cutLabels() const;
    CustomCanvasOverlay* canvasOverlay() const;
    const CustomCanvasGeometry& canvasGeometry() const { return m_geometry; }
    // Where the tile sits in the box, and its scale.
    QRectF tileRect() const;
    // The tile is drawn again at the next paint (it asked for a repaint).
    void refreshTile();
    // How many times the tile's picture was drawn (tests).
    int picturesDrawn() const { return m_picturesDrawn; }
    // The box was scrolled: off screen its tile pauses, back on it resumes.
    void viewportChanged() { updatePace(); }

signals:
    void clicked();
    // The tile asked to be drawn again: what it shows may have changed.
    void tileChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makeTile();
    // Each view of the tile draws the box again when it asks for a repaint.
    void followTileRepaints();
    // Hands the pace to the tile; what the tile shows changing is what redraws the box.
    void updatePace();
    ViewEnvironment environment() const;
    TickCoordinator* tickerAt(const AnimationPace& pace) const;
    CustomDemoTile::Spec tileSpec();
    void placeOverlay();

    Spec m_spec;
    Host m_host;
    QPointer<AppSettings> m_settings;
    std::unique_ptr<QWidget> m_holder;
    CustomDemoTile* m_tile = nullptr;
    CustomCanvasGeometry m_geometry;
    QPointer<CustomCanvasOverlay> m_overlay;
    bool m_placeQueued = false;
    // The tile's last picture: a repaint of the box (hover, scrolling) between
    // two frames draws it again without drawing the tile.
    QImage m_picture;
    QImage m_wallpaper;
    qreal m_pictureRatio = 0;
    int m_picturesDrawn = 0;
};

} // namespace qv
