#include "widgets/weather/scene/WeatherSceneStage.h"
#include "widgets/weather/WeatherOptions.h"

#include "host/TileContentShadow.h"
#include "kit/Drawing.h"
#include "scene/CASceneController.h"
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"
#include "scene/ReduceMotion.h"
#include "scene/SceneModel.h"
#include "scene/Sprite.h"
#include "time/PacedTimelineView.h"
#include "widgets/weather/scene/WeatherCAScene.h"
#include "widgets/weather/scene/WeatherScenery.h"

#include <QPainter>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace qv {

namespace {
std::atomic<long long> s_frames{0};
} // namespace

// A model whose pictures are drawn once for this view at its scale: the
// cached model keeps only the drawings, so pictures live while a view plays.
struct WeatherSceneStage::Rastered {
    QString key;
    double scale = 0;
    SceneModel model;
    qsizetype bytes = 0;
};

WeatherSceneStage::WeatherSceneStage(QWidget* view)
    : QObject(view)
    , m_view(view)
{
}

WeatherSceneStage::~WeatherSceneStage()
{
    // The timeline belongs to the view it watches; it must not outlive this stage's callbacks.
    delete m_timeline;
}

WeatherSceneSpec WeatherSceneStage::specFor(const WeatherScene& scene, const WeatherTileModel& model)
{
    WeatherSceneSpec spec;
    spec.condition = scene.condition;
    spec.isNight = scene.isNight;
    spec.level = scene.level == WeatherScene::Level::full ? WeatherSceneLevel::full
        : scene.level == WeatherScene::Level::off         ? WeatherSceneLevel::off
                                                          : WeatherSceneLevel::soft;
    spec.style = WeatherSceneStyles::fromRaw(WeatherOptions::sceneStyle().text(model.inputs().settings))
                     .value_or(WeatherSceneStyle::natural);
    spec.thunder = scene.thunder;
    spec.fog = scene.fog;
    const bool manual = WeatherTileModel::mode(model.inputs().settings) == QLatin1String("manual");
    const auto& live = model.liveData();
    const bool liveShown = !manual && live;
    const auto chosen = WeatherIntensities::fromRaw(WeatherOptions::intensity().text(model.inputs().settings));
    spec.intensity = chosen ? *chosen
                            : WeatherIntensities::from(liveShown && live->code ? std::optional<long long>(*live->code)
                                                                               : std::nullopt);
    // Wind and twilight belong to the present moment, not to a forecast hour or day in focus.
    if (liveShown && !model.scrubEntry() && !model.scrubbedDay()) {
        spec.wind = WeatherSceneSpec::windStep(live->windKmh, live->windFrom);
        const auto [step, dusk] = WeatherSceneSpec::twilightStep(model.inputs().now, live->sunrise, live->sunset);
        spec.twilight = step;
        spec.dusk = dusk;
    }
    return spec;
}

long long WeatherSceneStage::framesPainted() { return s_frames.load(); }

double WeatherSceneStage::intervalFor(double fps, bool paused)
{
    if (paused || !std::isfinite(fps))
        return 1;
    return 1.0 / std::max(fps, 1.0);
}

double WeatherSceneStage::interval() const { return intervalFor(m_fps, m_paused); }

bool WeatherSceneStage::ticking() const { return m_timeline && !m_timeline->paused(); }

void WeatherSceneStage::configure(const WeatherSceneRenderer& renderer, double fps, bool paused, BackEnd backEnd)
{
    // The process-wide reduce-motion switch stands a scene still like the desktop's own preference.
    paused = paused || ReduceMotion::enabled();
    const bool changedPace = !m_configured || fps != m_fps || paused != m_paused;
    m_renderer = renderer;
    m_layerKey = QVariant();
    m_fps = fps;
    m_paused = paused;
    if (backEnd != m_backEnd || !m_configured) {
        m_backEnd = backEnd;
        m_controller.reset();
        m_shown.reset();
    }
    m_configured = true;
    if (m_backEnd == BackEnd::layer) {
        if (!m_controller)
            m_controller = std::make_shared<CASceneController>(startTime);
        // The layer clock draws at the pace's own rate, never the display's.
        m_controller->frameRate = fps;
        if (paused)
            m_controller->pause();
        else
            m_controller->play();
    }
    if (!m_timeline) {
        m_timeline = new PacedTimelineView(interval(), m_paused, {}, m_view ? static_cast<QObject*>(m_view.data()) : this,
                                           [this](const PacedContext& c) {
                                               tick(c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0);
                                           });
    } else if (changedPace) {
        m_timeline->setInterval(interval());
        m_timeline->setPaused(m_paused);
    }
}

void WeatherSceneStage::tick(double seconds)
{
    m_time = m_clock.time(seconds, m_paused);
    const double now = MediaClock::now();
    // Slow skies (a drifting cloud, a fading glow) move less than a pixel in
    // most frames: the tile is drawn again only when the layers' pixels move.
    if (m_backEnd == BackEnd::layer && m_controller && m_controller->root() && m_shown && !m_paused
        && !LayerRenderer::changesBetween(*m_controller->root(), QRectF(QPointF(), m_shown->size), m_shown->scale,
                                          m_shown->mediaTime, now))
        return;
    // Every repaint until the next tick shows this frame, whole or in part.
    m_frameMediaTime = now;
    if (m_view && !m_paused)
        TileContentShadow::updateContent(m_view);
}

const SceneModel& WeatherSceneStage::rastered(const WeatherSceneSpec& spec, QSizeF size, double scale)
{
    const QString key = WeatherScenery::cacheKey(spec, size);
    for (auto& slot : m_rastered)
        if (slot && slot->key == key && slot->scale == scale)
            return slot->model;
    // Two slots: the scene shown and the one fading out.
    auto made = std::make_unique<Rastered>();
    made->key = key;
    made->scale = scale;
    made->model = WeatherScenery::model(spec, size);
    for (ScenePicture& picture : made->model.pictures) {
        const QImage image = Sprite::image(picture.size, scale, picture.draw);
        made->bytes += image.sizeInBytes();
        picture.draw = [image](QPainter& p, QSizeF s) {
            if (!image.isNull())
                p.drawImage(QRectF(QPointF(), s), image);
        };
    }
    if (m_rastered[0] && m_rastered[0]->key == m_renderer.spec.key())
        m_rastered[1] = std::move(made);
    else {
        m_rastered[1] = std::move(m_rastered[0]);
        m_rastered[0] = std::move(made);
    }
    return (m_rastered[0] && m_rastered[0]->key == key ? m_rastered[0] : m_rastered[1])->model;
}

void WeatherSceneStage::paintCanvas(QPainter& p, QSizeF size)
{
    const double scale = std::max(1.0, std::sqrt(std::abs(p.deviceTransform().determinant())));
    const auto drawOne = [&](const WeatherSceneRenderer& r, double opacity) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        if (r.spec.style == WeatherSceneStyle::classic || r.spec.level == WeatherSceneLevel::off) {
            r.draw(p, size, m_time);
        } else {
            p.setClipRect(QRectF(QPointF(), size), Qt::IntersectClip);
            rastered(r.spec, size, scale).draw(p, m_time);
        }
        p.restore();
    };
    const SceneChange::Fade fade = m_change.fade(m_renderer, m_time, !m_paused);
    if (fade.from) {
        drawOne(*fade.from, 1 - fade.share);
        drawOne(m_renderer, fade.share);
    } else {
        drawOne(m_renderer, 1);
    }
}

void WeatherSceneStage::paintLayers(QPainter& p, QSizeF size)
{
    const double scale = std::max(1.0, std::sqrt(std::abs(p.deviceTransform().determinant())));
    const WeatherCAScene scene{m_renderer.spec};
    m_controller->crossfades = true;
    if (!m_layerKey.isValid() || m_layerKeyScale != scale) {
        m_layerKey = QVariant(m_renderer.spec.key() + QStringLiteral("|%1").arg(scale));
        m_layerKeyScale = scale;
    }
    m_controller->prepare(m_layerKey, size, scale,
                          [scene](Layer& root, QSizeF s, double sc) { scene.build(root, s, sc); });
    auto& root = *m_controller->root();
    root.setFrame(QRectF(QPointF(), size));
    const double media = m_frameMediaTime.value_or(MediaClock::now());
    LayerRenderer::render(p, root, media);
    m_shown = Shown{media, size, scale};
    m_time = m_controller->sceneTime();
}

void WeatherSceneStage::paint(QPainter& p, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0) || m_renderer.spec.level == WeatherSceneLevel::off)
        return;
    ++s_frames;
    // The scene is drawn into a picture of the tile's own pixels and laid down
    // in one piece: large fills on the main thread would wake Qt's painting threads.
    const QTransform device = p.deviceTransform();
    const double scale = std::max(1.0, std::sqrt(std::abs(device.determinant())));
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (device.type() > QTransform::TxScale || pixels.width() > 4096 || pixels.height() > 4096) {
        paintScene(p, size);
        return;
    }
    if (m_frame.size() != pixels)
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(scale);
    m_frame.fill(Qt::transparent);
    {
        QPainter frame(&m_frame);
        frame.setRenderHint(QPainter::Antialiasing);
        paintScene(frame, size);
    }
    // In bands: under the tile's rounded clip a tall picture went to Qt's pool in pieces.
    kit::paintAreaInBands(p, QRectF(QPointF(), size), [&] { p.drawImage(QRectF(QPointF(), size), m_frame); }, 24);
}

kit::CanvasPaint WeatherSceneStage::painter()
{
    return [stage = QPointer<WeatherSceneStage>(this)](QPainter& p, const QRectF& r) {
        if (!stage)
            return;
        p.save();
        p.translate(r.topLeft());
        stage->paint(p, r.size());
        p.restore();
    };
}

void WeatherSceneStage::paintScene(QPainter& p, QSizeF size)
{
    if (m_backEnd == BackEnd::layer && m_controller && WeatherCAScene::hasLayers(m_renderer.spec))
        paintLayers(p, size);
    else
        paintCanvas(p, size);
}

} // namespace qv
