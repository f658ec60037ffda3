#include "widgets/dayprogress/DayProgressWidgetView.h"

#include "parts/TileTheme.h"
#include "scene/CASceneHostView.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/dayprogress/DayProgressBody.h"
#include "widgets/dayprogress/DayProgressScene.h"

#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"
#include "scene/StraightFrames.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace qv {

namespace {

// The live scene on the tile's overlay layer: its frames repaint its own
// pixels, not the tile, so the content is not rendered again for its shadow
// on every frame. Lifted above the content it casts that shadow itself, made
// again at most twice a second while it moves, as the content's own is. A
// frame draws only where the scene moves, straight into the window over the
// pixels kept below it.
class LiftedScene : public LayerScene {
public:
    using LayerScene::LayerScene;

    // Where the scene moves, in its own points; empty: all of it.
    void setMoving(const QRectF& moving) { m_moving = moving; }

protected:
    QRegion frameRegion() const override
    {
        if (m_moving.isEmpty())
            return rect();
        // With room for the shadow's blur and offset.
        return QRegion(m_moving.adjusted(-8, -8, 8, 8).toAlignedRect()) & rect();
    }

    void paintEvent(QPaintEvent* event) override
    {
        const double now = MediaClock::now();
        QPainter p(this);
        m_straight.keepUnder(*this, p, event->region());
        if (render(now, event->region())) {
            kit::paintInBands(p, [&] { draw(p); }, 0);
        }
        p.end();
        if (!isDriving() && rootLayer()->isAnimating())
            scheduleFrames();
    }

    bool presentFrame() override
    {
        const double now = MediaClock::now();
        const QRegion region = frameRegion();
        if (m_frame.isNull() || !render(now, region))
            return false;
        return m_straight.present(*this, region, [&](QPainter& p, const QRegion&) { draw(p); });
    }

    void hideEvent(QHideEvent* event) override
    {
        m_straight.clear();
        m_frame = QImage();
        LayerScene::hideEvent(event);
    }

private:
    // The scene at `now` drawn anew into the kept frame within `region`
    // (all of it for a new size or scale), and its shadow made again where due.
    bool render(double now, QRegion region)
    {
        const double scale = devicePixelRatioF();
        const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
        if (pixels.isEmpty()) {
            m_frame = QImage();
            return false;
        }
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        const auto shadow = layer ? layer->shadow() : std::nullopt;
        const bool reshadow = shadow
            && (m_shadow.isNull() || m_shadowColor != shadow->color || m_shadowRadius != shadow->radius
                || m_shadowOffset != shadow->offset || std::abs(now - m_shadowAt) >= 0.5);
        if (m_frame.size() != pixels || m_frame.devicePixelRatio() != scale) {
            m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_frame.setDevicePixelRatio(scale);
            region = rect();
        } else if (reshadow) {
            region = rect();
        } else if (region.rectCount() > 4) {
            region = region.boundingRect(); // the tree walked once, not for every piece
        }
        {
            // Each rectangle cleared and drawn on its own: under a plain
            // rectangle the sprites still blend straight into the picture.
            QPainter fp(&m_frame);
            for (const QRect& r : region) {
                const QRect pixels(QPoint(int(std::floor(r.left() * scale)), int(std::floor(r.top() * scale))),
                                   QPoint(int(std::ceil((r.right() + 1) * scale)) - 1, int(std::ceil((r.bottom() + 1) * scale)) - 1));
                fp.setCompositionMode(QPainter::CompositionMode_Source);
                fp.fillRect(r, Qt::transparent);
                fp.setCompositionMode(QPainter::CompositionMode_SourceOver);
                LayerRenderer::render(fp, *rootLayer(), now, pixels);
            }
        }
        if (!shadow) {
            m_shadow = QImage();
        } else if (reshadow) {
            m_shadow = TileOverlayLayer::shadowOf(m_frame, *shadow);
            m_shadowColor = shadow->color;
            m_shadowRadius = shadow->radius;
            m_shadowOffset = shadow->offset;
            m_shadowAt = now;
        }
        return true;
    }

    void draw(QPainter& p) const
    {
        if (!m_shadow.isNull())
            p.drawImage(m_shadowOffset, m_shadow);
        p.drawImage(QPointF(), m_frame);
    }

    QRectF m_moving;
    QImage m_frame;
    StraightFrames m_straight;
    QImage m_shadow;
    QColor m_shadowColor;
    double m_shadowRadius = 0;
    QPointF m_shadowOffset;
    double m_shadowAt = 0; // media time
};

} // namespace

DayProgressWidgetView::DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
    // New sun hours come with a weather reading; the tile never asks for one.
    // Every other reading of every weather service comes too, and leaves the tile as drawn.
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] {
            if (!m_laidSun || *m_laidSun != sunAt(shownNow()))
                relayout();
        });
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

DayProgressWidgetView::~DayProgressWidgetView() = default;

LayerScene* DayProgressWidgetView::layerScene() const { return m_scene; }

PacedTimelineView* DayProgressWidgetView::pacedTimeline() const { return m_paced; }

DayProgressWidgetView::Pacing DayProgressWidgetView::pacing(const ViewEnvironment& env)
{
    Pacing p;
    p.frameRate = env.reduceMotion ? 0 : std::clamp(env.animationPace.fps(24), 0.0, 24.0);
    const auto kind = env.animationPace.kind();
    p.live = !env.snapshotMode
        && (env.coreAnimationAtAnyPace
            || (env.isLiveSurface && (kind == AnimationPace::Kind::paused || kind == AnimationPace::Kind::smooth)));
    return p;
}

void DayProgressWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

void DayProgressWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

QDateTime DayProgressWidgetView::shownNow() const
{
    return m_now.isValid() ? m_now : m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
}

std::optional<DayProgressModel::SunHours> DayProgressWidgetView::sunAt(const QDateTime& now) const
{
    // Only a host that hands in the weather shows its sun hours: previews and captures keep the standard day.
    const auto* weather = m_env.services.weather;
    return DayProgressModel::sunHours(weather ? weather->lastGood() : std::nullopt, DayProgressModel::previewNow(instance(), now));
}

void DayProgressWidgetView::relayout()
{
    const QDateTime now = shownNow();
    const Pacing pacing = DayProgressWidgetView::pacing(m_env);
    if (!(pacing == m_pacing)) {
        delete m_paced;
        delete m_scene;
    }
    m_pacing = pacing;

    const auto sun = sunAt(now);
    m_laidSun = sun;
    ++m_layouts;
    const Theme theme = TileTheme::resolve(m_env);
    DayProgressBody body(m_size, now, instance(), theme, sun);
    body.setMotion(&m_motion);
    body.setUniformColors(m_env.tint.has_value());
    body.setScene(m_sceneTime, pacing.live);
    m_layout.run(body.view(size()), size());

    const QRectF place = m_layout.frame(QStringLiteral("scene")).value_or(QRectF(QPointF(), QSizeF(size())));
    if (pacing.live) {
        if (!m_scene)
            m_scene = new LiftedScene(overlayLayer());
        m_scene->setGeometry(place.toAlignedRect());
        static_cast<LiftedScene*>(m_scene.data())->setMoving(DayProgressScene::liveMotionRect(
            QSizeF(m_scene->size()), m_size, body.fraction(), body.night(), body.isDay()));
        const QSizeF s = place.size();
        const double fraction = body.fraction(), night = body.night();
        const bool isDay = body.isDay();
        const WidgetSize widgetSize = m_size;
        const QColor ink = theme.textPrimary.toQColor();
        const QVariant key = DayProgressScene::liveKey(s, widgetSize, fraction, night, isDay, ink);
        m_scene->configure(key,
                           [=](Layer& root, QSizeF sz, double scale) {
                               DayProgressScene::buildLive(root, sz, scale, widgetSize, fraction, night, isDay, ink);
                           },
                           std::nullopt, m_env.animationPace, pacing.frameRate > 0, true);
        // The layer tree is painted on this machine's CPU: no more frames
        // than the software scene would take, nor than its sun needs to move a device pixel each.
        const double needed = DayProgressScene::liveFrameRate(QSizeF(m_scene->size()), m_size, fraction, night, isDay,
                                                              devicePixelRatioF());
        const double rate = needed > 0 ? std::min(needed, pacing.frameRate) : pacing.frameRate;
        if (rate > 0 && m_scene->frameRate() != rate)
            m_scene->setFrameRate(rate);
        m_scene->show();
    } else if (!m_paced) {
        const double rate = pacing.frameRate;
        m_paced = new PacedTimelineView(rate > 0 ? 1.0 / rate : 1.0, !(rate > 0), {}, this,
                                        [this, paused = !(rate > 0)](const PacedContext& c) {
                                            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0
                                                                                    : 0.0;
                                            *m_sceneTime = m_clock.time(seconds, paused);
                                            if (const auto scene = m_layout.frame(QStringLiteral("scene")))
                                                update(scene->toAlignedRect());
                                        });
    }
    update();
}

} // namespace qv
