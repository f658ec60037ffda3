#pragma once

#include <optional>

#include "model/LockScreenContext.h"
#include "host/ViewEnvironment.h"
#include "model/LockScreenSurfaceConfig.h"
#include "model/WidgetInstance.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <vector>

namespace qv {

class WidgetHostView;

// The lock-screen arrangement: the chosen widgets at their lock positions and
// lock sizes, laid out for a design screen and fitted to the view, optionally
// over a dimmed backdrop, an imitation of the system's lock interface and
// outlines of that interface's areas. Vertically the tiles follow the fitted
// design rectangle; horizontally each keeps its distance to the nearer side.
class LockScreenSurface : public QWidget {
    Q_OBJECT
public:
    using Config = LockScreenSurfaceConfig;

    // Where one tile is drawn in view coordinates.
    struct Placement {
        QUuid id;
        QPointF centre;
        QSizeF designSize; // the tile in design points (lock size × tile scale)
        double k = 1;      // design points → view points
        double shadowRadius() const { return 14 * k; }
        QPointF shadowOffset() const { return QPointF(0, 5 * k); }
    };

    static constexpr int maxWidgets = LockScreenSurfaceConfig::maxWidgets;
    static constexpr QSizeF referenceScreen{1440, 900};

    // `environment` carries the stores, the clock and the liquid backdrop; the
    // surface adds its pace. `context` answers the lock sizes and positions.
    LockScreenSurface(QList<WidgetInstance> instances, const Config& config, const ViewEnvironment& environment,
                      const LockScreenContext& context, QWidget* parent = nullptr);
    ~LockScreenSurface() override;

    const Config& config() const { return m_config; }
    QSize sizeHint() const override;

    // The design size rectangle fitted into `available` and centred; the whole
    // of `available` when any side is not positive.
    static QRectF stage(const QSizeF& available, const QSizeF& design);
    static double scale(const QSizeF& available, const QSizeF& design);
    static double scale(const QSizeF& available);
    // The first screen's frame size, else 1440×900; read fresh.
    static QSizeF designScreen();
    // The pace the tiles get: capped at `fps` with transitions, else paused.
    static ViewEnvironment paced(ViewEnvironment environment, double fps);
    // The largest tile scale of an arrangement, 1 when it is empty.
    static double magnification(const QList<WidgetInstance>& arrangement);

    // The tiles as they are drawn in a view of `size` (at most maxWidgets,
    // those without a resolved position left out).
    QList<Placement> placements(const QSizeF& size) const;
    QList<WidgetHostView*> tiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackdrop(QPainter& painter, const QSizeF& size);
    void paintSystemUI(QPainter& painter, const QSizeF& size) const;
    void paintTiles(QPainter& painter, const QSizeF& size);
    void paintRegions(QPainter& painter, const QSizeF& size) const;
    const QImage& backdropPicture();
    // The desktop picture when the surface shows it; none draws the app's own.
    std::optional<QImage> desktopPicture() const;
    // A new desktop picture: the backdrop and the glass under each tile again.
    void wallpaperChanged();

    QList<WidgetInstance> m_instances; // the drawn ones, at lock size
    QHash<QUuid, QPointF> m_positions;
    Config m_config;
    LockScreenContext m_context;
    QList<WidgetHostView*> m_tiles;
    std::vector<std::unique_ptr<WidgetHostView>> m_owned;
    QImage m_backdrop;
    QList<QRect> m_frames;  // each tile's frame in design points
    QStringList m_spaces;   // each tile's coordinate space
    bool m_ownBackdrop = false;
};

} // namespace qv
