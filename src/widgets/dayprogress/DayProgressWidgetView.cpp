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
#include "scene/MediaClock.h"

#include <QElapsedTimer>
#include <QPainter>

namespace qv {

namespace {

// The live scene on the tile's overlay layer: its frames repaint its own
// pixels, not the tile, so the content is not rendered again for its shadow
// on every frame. Lifted above the content it casts that shadow itself, made
// again at most twice a second while it moves, as the content's own is.
class LiftedScene : public LayerScene {
public:
    using LayerScene::LayerScene;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        const auto shadow = layer ? layer->shadow() : std::nullopt;
        if (!shadow) {
            m_shadow = QImage();
            LayerScene::paintEvent(event);
            return;
        }
        const QImage frame = renderImage(MediaClock::now(), devicePixelRatioF());
        const bool same = !m_shadow.isNull() && m_shadow.size() == frame.size()
            && m_shadow.devicePixelRatio() == frame.devicePixelRatio() && m_shadowColor == shadow->color
            && m_shadowRadius == shadow->radius;
        if (!same || m_age.elapsed() >= 500) {
            m_shadow = TileOverlayLayer::shadowOf(frame, *shadow);
            m_shadowColor = shadow->color;
            m_shadowRadius = shadow->radius;
            m_age.start();
        }
        QPainter p(this);
        kit::paintInBands(p, [&] {
            p.drawImage(shadow->offset, m_shadow);
            p.drawImage(QPointF(), frame);
        }, 0);
        p.end();
        if (!isDriving() && rootLayer()->isAnimating())
            scheduleFrames();
    }

private:
    QImage m_shadow;
    QColor m_shadowColor;
    double m_shadowRadius = 0;
    QElapsedTimer m_age;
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
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { relayout(); });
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

void DayProgressWidgetView::relayout()
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    const Pacing pacing = DayProgressWidgetView::pacing(m_env);
    if (!(pacing == m_pacing)) {
        delete m_paced;
        delete m_scene;
    }
    m_pacing = pacing;

    // Only a host that hands in the weather shows its sun hours: previews and captures keep the standard day.
    const auto* weather = m_env.services.weather;
    const auto sun = DayProgressModel::sunHours(weather ? weather->lastGood() : std::nullopt,
                                                DayProgressModel::previewNow(instance(), now));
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
        const QSizeF s = place.size();
        const double fraction = body.fraction(), night = body.night();
        const bool isDay = body.isDay();
        const WidgetSize widgetSize = m_size;
        const QColor ink = theme.textPrimary.toQColor();
        const QVariant key = QVariantList{fraction, night, isDay, rawValue(m_size), s.width(), s.height()};
        m_scene->configure(key,
                           [=](Layer& root, QSizeF sz, double scale) {
                               DayProgressScene::buildLive(root, sz, scale, widgetSize, fraction, night, isDay, ink);
                           },
                           std::nullopt, m_env.animationPace, pacing.frameRate > 0, true);
        // The layer tree is painted on this machine's CPU: no more frames than the software scene would take.
        if (pacing.frameRate > 0 && (m_scene->frameRate() == 0 || m_scene->frameRate() > pacing.frameRate))
            m_scene->setFrameRate(pacing.frameRate);
        m_scene->show();
    } else if (!m_paced) {
        const double rate = pacing.frameRate;
        m_paced = new PacedTimelineView(rate > 0 ? 1.0 / rate : 1.0, !(rate > 0), {}, this,
                                        [this, paused = !(rate > 0)](const PacedContext& c) {
                                            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0
                                                                                    : 0.0;
                                            *m_sceneTime = m_clock.time(seconds, paused);
                                            // Without a kept frame only the scene is repainted.
                                            const auto scene = m_layout.frame(QStringLiteral("scene"));
                                            showFrame(scene ? scene->toAlignedRect() : rect());
                                        });
    }
    showFrame(rect());
}

void DayProgressWidgetView::showFrame(const QRect& changed)
{
    // A part that starts to move as the body is laid out asks for the frame
    // being drawn.
    if (m_inFrame)
        return;
    m_inFrame = true;
    const bool kept = m_kept.show(*this, [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    });
    m_inFrame = false;
    if (!kept)
        update(changed);
}

void DayProgressWidgetView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    m_inFrame = true;
    LaidOutTileView::paintEvent(event);
    m_inFrame = false;
}

} // namespace qv
