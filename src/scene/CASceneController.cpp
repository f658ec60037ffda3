/*
 * Keeps one root layer whose timing fields act as the scene's clock: paused, the root has speed 0
 * and timeOffset is the scene time; running, it has speed 1 and beginTime carries the offset. A
 * rebuild reads that clock first, swaps the sublayers through the caller's build function, then
 * puts the clock back, so time spent building does not show. With cross-fades on, the old
 * sublayers move under one temporary layer that fades out and is later removed through the
 * scheduler.
 */
#include "scene/CASceneController.h"

#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "scene/SceneFrameRate.h"

#include <QTimer>

namespace qv {

CASceneController::CASceneController(double startTime)
    : m_root(Layer::create())
{
    m_root->masksToBounds = true;
    m_root->speed = 0;
    m_root->timeOffset = startTime;
    m_scheduler = [](int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); };
}

CASceneController::~CASceneController() = default;

double CASceneController::sceneTime() const
{
    if (m_root->speed != 0)
        return m_root->timeFromMedia(MediaClock::now());
    return m_root->timeOffset;
}

void CASceneController::play()
{
    if (m_playing && m_root->speed != 0)
        return;
    m_playing = true;
    // Solves local time = now - beginTime for the paused time t, so the scene goes on where it
    // stopped: t = 137 at now = 1000 gives beginTime 863, and two seconds later the local time is
    // 139.
    const double t = m_root->timeOffset;
    m_root->speed = 1;
    m_root->timeOffset = 0;
    m_root->beginTime = 0;
    const Layer* parent = m_root->superlayer();
    const double now = parent ? parent->timeFromMedia(MediaClock::now()) : MediaClock::now();
    m_root->beginTime = now - t;
}

void CASceneController::pause()
{
    m_playing = false;
    if (m_root->speed == 0)
        return;
    // Read before speed becomes 0: from then on the local time is just timeOffset, which play()
    // left at 0.
    const double t = m_root->timeFromMedia(MediaClock::now());
    m_root->speed = 0;
    m_root->timeOffset = t;
}

void CASceneController::prepare(const QVariant& key, QSizeF size, double scale, const Build& build)
{
    if (size.width() <= 1 || size.height() <= 1)
        return;
    // Scale is not compared, so a caller that wants a rebuild for a new scale must make it part of
    // the key.
    if (m_key && *m_key == key && size == m_size)
        return;
    const double c = sceneTime();
    const bool wasPlaying = m_playing;
    const bool fade = m_playing && crossfades && m_key.has_value() && size == m_size;
    m_key = key;
    m_size = size;

    std::shared_ptr<Layer> leaving;
    if (fade && !m_root->sublayers().empty()) {
        leaving = Layer::create();
        leaving->setFrame(QRectF(0, 0, size.width(), size.height()));
        // A copy, because addSublayer takes each layer out of the root's own list while the loop
        // runs.
        const auto old = m_root->sublayers();
        for (const auto& layer : old)
            leaving->addSublayer(layer);
    } else {
        m_root->removeAllSublayers();
    }
    const QPointF center = m_root->model.position;
    m_root->setBounds(size);
    m_root->model.position = center;

    const double saved = SceneFrameRate::current();
    SceneFrameRate::setCurrent(frameRate);
    if (build)
        build(*m_root, size, scale);
    SceneFrameRate::setCurrent(saved);

    if (leaving) {
        // Taken before the old content goes back in, so that only the new layers get the fade-in.
        const auto entering = m_root->sublayers();
        m_root->insertSublayer(leaving, 0);
        LayerAnimation leave = LayerAnimation::basic(QStringLiteral("opacity"));
        leave.fromValue = 1.0;
        leave.toValue = 0.0;
        leave.duration = fadeDuration;
        leave.beginTime = c;
        leave.fillMode = FillMode::both;
        leave.removedOnCompletion = false;
        leaving->addAnimation(leave, QStringLiteral("leave"));
        leaving->model.opacity = 0;
        for (const auto& layer : entering) {
            LayerAnimation enter = LayerAnimation::basic(QStringLiteral("opacity"));
            enter.fromValue = 0.0;
            enter.toValue = layer->model.opacity;
            enter.duration = fadeDuration;
            enter.beginTime = c;
            enter.fillMode = FillMode::backwards;
            layer->addAnimation(enter, QStringLiteral("enter"));
        }
        std::weak_ptr<Layer> weak = leaving;
        m_scheduler(leaveAfterMs, [weak] {
            if (auto layer = weak.lock())
                layer->removeFromSuperlayer();
        });
    }
    applyScale(scale, *m_root);
    // For a running scene pause() clears m_playing and stores a time that includes the build,
    // hence wasPlaying and the second write of c.
    pause();
    m_root->timeOffset = c;
    if (wasPlaying)
        play();
}

void CASceneController::applyScale(double scale, Layer& layer)
{
    for (const auto& sub : layer.sublayers()) {
        if (sub->contents.isNull())
            sub->contentsScale = scale;
        applyScale(scale, *sub);
    }
}

} // namespace qv
