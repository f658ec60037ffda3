#pragma once

#include "host/GlassTileModifier.h"
#include "host/TileGlassChoice.h"
#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetInstance.h"

#include <QImage>
#include <tuple>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class LiquidGlassTileBackground;
class ThemeStore;
struct WidgetDefinition;

// Draws one widget instance as a tile on any surface: it asks the kind's
// definition for its view, hands it the environment, wraps it in the tile
// glass and gives it its frame and scale. A kind that has no view draws
// MissingWidgetView in the same glass. The view gets its first environment
// from the factory and every later change through TileView::setEnvironment;
// a move or resize that changes nothing it reads does not reach it.
//
// The tile fills the contents rectangle; hosts that want the drop shadows
// visible give the view contents margins (the desktop panel's 22 points).
class WidgetHostView : public QWidget {
    Q_OBJECT
public:
    // `given`: the kind's definition handed in, not found by kind (a custom
    // widget that is not stored, drawn as it is given).
    explicit WidgetHostView(const WidgetInstance& instance, bool focused = false,
                            const ViewEnvironment& environment = {}, QWidget* parent = nullptr,
                            std::shared_ptr<const WidgetDefinition> given = nullptr);
    ~WidgetHostView() override;

    const WidgetInstance& instance() const { return m_instance; }
    void setInstance(const WidgetInstance& instance);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // What the host set.
    const ViewEnvironment& environment() const { return m_environment; }
    void setEnvironment(const ViewEnvironment& environment);

    // What lies behind the tile where nothing blends its window with the
    // desktop (X11 without a compositor), drawn into the kept glass so that
    // each repaint copies the glass instead of blending it. `paint` draws it
    // in this view's points over the rectangle it is handed and says whether
    // it covered all of it; `revision` changes whenever what it draws does.
    struct Behind {
        std::function<bool(QPainter&, const QRectF&)> paint;
        std::function<qint64()> revision;
    };
    void setBehind(Behind behind);
    // What lies behind changed: the writing is chosen again for it.
    void behindChanged();
    // Where its next paint lays what lies behind with its glass, opaque (this
    // view's points): the window need not draw it there first.
    QRect opaqueBehind() const;
    // What the widget's own view reads (instance, tile theme, pace, tint, font...).
    ViewEnvironment widgetEnvironment() const;

    // The widget's view (or the missing view); owned by this host.
    TileView* contentView() const { return m_content; }
    const TileGlassChoice& choice() const { return m_choice; }
    const TileGlassChoice::Ink& ink() const { return m_ink; }
    const GlassTileModifier& modifier() const { return m_modifier; }
    bool showsMissingView() const { return m_missing; }

    // The tile's size in points: the scaled nominal span, or the fixed
    // extra-large frame of the kinds that lay themselves out larger.
    QSizeF tileSize() const { return m_frame.outerSize; }
    // The anchors the tile publishes for a film's pointer, in this view's
    // coordinates; none unless the environment shows a film.
    QMap<QString, QPointF> demoAnchors() const;
    QSize sizeHint() const override;
    // Where the glass sits, in this view's coordinates.
    QRectF tileRect() const;
    // From the widget's own view's coordinates into this view's (the glass
    // padding, and a scaled tile's scale).
    QTransform contentTransform() const;
    // Lets go of the kept glass but for the part the repaints since it was
    // drawn laid (done on its own a while after each drawing); the bytes of
    // its pixels kept.
    void trimKeptGlass();
    qsizetype keptGlassBytes() const { return m_underlay.sizeInBytes(); }
    // Lets go of all of the kept glass (its window at rest): drawn again at the next paint.
    void letGoOfKeptGlass();
    // Its window at rest: lets go of the kept glass and all the content's shadow keeps (the next paint, of the whole
    // tile, draws them again).
    void letGoAtRest();
    // Its window sent the whole tile (after a while without drawing, or woken
    // from its rest): lets go of what only that repaint needed, the content's
    // copy its shadow keeps and the glass drawn beyond the part the repaints
    // of a part lay.
    void letGoAfterWholeRepaint();
    // The view drawn into a transparent picture at a pixel ratio, for hosts
    // that paint the tile themselves (scaled); null when too large to make.
    QImage picture(double pixelRatio);
    // The picture for `painter` to draw at `scale`: at the pixels it lands on
    // (a capture's and a scaled painter's too).
    QImage pictureFor(const QPainter& painter, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    class Overlay;
    friend class Overlay;

    ThemeStore& store();
    void rebuild();
    // Decides the tile's glass, ink and the environment of its view.
    void resolve();
    // Resolves again and redraws; `tellView` hands the view its environment.
    void refresh(bool tellView = true);
    // After a move or resize: the view hears only of a changed ink.
    void refreshPlacement();
    void relayout();
    bool scaledPath() const;
    // The glass rectangle in the coordinates the glass is painted in (before
    // the tile's scale), and the transform from there into this view.
    QRectF glassRect() const;
    QTransform tileTransform() const;
    // The picture behind the tile and the tile's rectangle in its pixels.
    struct BackdropArea {
        QImage image;
        QRectF rect;
    };
    std::optional<BackdropArea> backdropArea() const;
    // What the window draws behind the tile, while it draws it.
    std::optional<BackdropArea> behindArea() const;
    // The same on its screen's desktop picture.
    std::optional<BackdropArea> screenArea(const LiquidBackdropSource& source) const;
    // `dirty`: what is repainted, in this view's coordinates.
    void paintOverlayLayer(QPainter& painter, const QRect& dirty);
    // The kept glass picture, drawn again where its look or size changed or
    // where it no longer holds `needed` (its device pixels; null: all of it).
    void keepUnderlay(const QRectF& glass, double dpr, const GlassTileModifier::LiquidPainter& liquid, qint64 liquidKey,
                      const QRect& needed = {});
    void paintCachedUnderlay(QPainter& painter, const QRectF& glass, double dpr,
                             const GlassTileModifier::LiquidPainter& liquid, qint64 liquidKey);
    // The kept glass laid onto the window's store cleared for this repaint,
    // one to one, without a painter; false where it cannot be.
    bool layGlassAlone(const QRectF& glass, const GlassTileModifier::LiquidPainter& liquid, qint64 liquidKey);
    void forwardMouse(QMouseEvent* event);
    void watchStore();

    WidgetInstance m_instance;
    bool m_focused = false;
    ViewEnvironment m_environment;
    // What the widget's view reads besides the host's environment, as last
    // resolved: its view keeps what it needs, so the host keeps no second
    // environment of its own for every tile.
    std::optional<Theme> m_tileTheme;
    std::optional<QColor> m_tint;
    std::shared_ptr<const WidgetDefinition> m_definition;
    std::shared_ptr<const WidgetDefinition> m_given;
    TileGlassChoice m_choice;
    TileGlassChoice::Ink m_ink;
    TileGlassChoice::Frame m_frame;
    GlassTileModifier m_modifier;
    QPointer<TileView> m_content;
    Overlay* m_overlay = nullptr;
    LiquidGlassTileBackground* m_liquid = nullptr;
    QPointer<ThemeStore> m_watchedStore;
    std::unique_ptr<ThemeStore> m_ownStore;
    // What the kept glass picture was drawn for (0: no liquid picture).
    struct UnderlayKey {
        qint64 liquid = 0;
        double strength = 0;
        int flags = 0;
        int tint = 0;
        double corner = 0;
        QRgb accent = 0;
        QSizeF glass;
        double dpr = 0;
        double lensShade = 0;
        double backdrop = -1;
        qint64 behind = -1;
        QPoint inWindow;
        friend bool operator==(const UnderlayKey&, const UnderlayKey&) = default;
    };
    // The kept glass, or the part of it that repaints lay (m_underlayPart, in
    // the whole picture's device pixels), and what they laid since it was drawn.
    QImage m_underlay;
    QRect m_underlayPart;
    QRect m_underlayUsed;
    int m_underlayTrim = 0;
    // Every pixel of the kept glass is opaque (what lies behind drawn in).
    bool m_underlayOpaque = false;
    Behind m_behind;
    // The tone of what lies behind, for its revision, place in the window and tile.
    struct BehindToneKey {
        qint64 revision = -1;
        QPoint inWindow;
        QRectF tile;
        friend bool operator==(const BehindToneKey&, const BehindToneKey&) = default;
    };
    mutable std::optional<std::pair<BehindToneKey, BackdropArea>> m_behindArea;
    // The underlay resampled through the painter's scale, and for what:
    // the underlay's key, the scale, the place within a device pixel and smoothing.
    QImage m_resampled;
    std::tuple<qint64, double, QPointF, bool> m_resampledFor;
    std::optional<UnderlayKey> m_underlayKey;
    // Runs from each use of the kept glass; when it fires the tile has been
    // at rest that long and the pictures go (drawn again at the next paint).
    int m_underlayRest = 0;
    bool m_missing = false;
    bool m_refreshing = false;
    // Whether the last repaint covered the whole (scaled) tile.
    bool m_paintedWholeTile = false;
    bool m_forwardingMouse = false;
};

} // namespace qv
