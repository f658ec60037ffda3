/*
 * Renders pulse content into a shared picture and animates the layer that shows it, so a beat
 * changes layer properties and does not redraw the content. apply() takes in new values, drops an
 * outdated animation, sets the resting values and then reaches start() through layoutLayers().
 * Window changes and replay() lead to start() as well, and its guards decide whether a new
 * animation group is added.
 */
#include "parts/RenderServerPulse.h"

#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "scene/Sprite.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
const QString kPulse = QStringLiteral("pulse");
}

QHash<QString, QImage>& PulsePictures::cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

double RenderServerPulse::frameRate() const
{
    if (!pace.isCapped())
        return 0;
    const double r = pace.cappedRate();
    // A NaN, infinite or negative rate becomes 0, which start() takes as no preferred rate.
    return std::isfinite(r) && r >= 0 ? r : 0;
}

QImage RenderServerPulse::picture(const Content& content, QSizeF size, const QString& key, double scale)
{
    const QString cacheKey = key + QLatin1Char('@') + QString::number(qint64(scale));
    auto& cache = PulsePictures::cache();
    const auto found = cache.constFind(cacheKey);
    if (found != cache.constEnd())
        return *found;
    QImage img = Sprite::image(size, scale, content);
    // A null image is not stored, so the next request for this key renders again.
    if (img.isNull())
        return {};
    // A full cache is emptied at once, not entry by entry; pictures already handed out live on, as
    // QImage counts references to its pixels.
    if (cache.size() >= PulsePictures::limit)
        cache.clear();
    cache.insert(cacheKey, img);
    return img;
}

PulseView::PulseView(QWidget* parent)
    : LayerView(parent)
    , m_pulse(Layer::create())
{
    m_pulse->contentsGravity = Layer::Gravity::resizeAspect;
    m_pulse->shadowOffset = QPointF();
    rootLayer()->addSublayer(m_pulse);
}

void PulseView::apply(const RenderServerPulse& pulse, const std::function<QImage()>& picture)
{
    const double rate = pulse.frameRate();
    // Compared before the members are overwritten below; afterwards no difference would be left to
    // find.
    const bool timing = pulse.opacity != m_opacity || pulse.scale != m_scale || pulse.glowOpacity != m_glowOpacity
        || pulse.glowRadius != m_glowRadius || pulse.duration != m_duration || pulse.beats != m_beats
        || rate != m_frameRate;
    m_opacity = pulse.opacity;
    m_scale = pulse.scale;
    m_glowOpacity = pulse.glowOpacity;
    m_glowRadius = pulse.glowRadius;
    m_duration = pulse.duration;
    m_beats = pulse.beats;
    m_frameRate = rate;
    // A layer without a picture asks again at each apply(), even under an unchanged key.
    if (pulse.key != m_key || m_pulse->contents.isNull()) {
        m_key = pulse.key;
        m_pulse->contents = picture ? picture() : QImage();
    }
    if (!m_glow || *m_glow != pulse.glow) {
        m_glow = pulse.glow;
        m_pulse->shadowColor = pulse.glow;
    }
    // start() returns while an animation is stored under this name, so the old one has to go
    // before new timing can take effect.
    if (timing || pulse.isStill() != m_still)
        m_pulse->removeAnimation(kPulse);
    m_still = pulse.isStill();
    // A bounded pulse rests at its upper values; a still one shows the content unchanged.
    const bool restsHigh = m_beats && !m_still;
    m_pulse->model.opacity = restsHigh ? m_opacity.upper : 1;
    m_pulse->model.scaleX = m_pulse->model.scaleY = restsHigh ? m_scale.upper : 1;
    m_pulse->model.shadowOpacity = restsHigh ? m_glowOpacity.upper : 0;
    m_pulse->model.shadowRadius = restsHigh ? m_glowRadius.upper : 3;
    layoutLayers();
    scheduleFrames();
    update();
}

void PulseView::layoutLayers()
{
    const QWidget* top = window();
    m_pulse->contentsScale = top && top->windowHandle() ? top->windowHandle()->devicePixelRatio() : 2;
    m_pulse->setBounds(QSizeF(std::max(width() - 2 * outset, 0.0), std::max(height() - 2 * outset, 0.0)));
    m_pulse->model.position = QPointF(width() / 2.0, height() / 2.0);
    start();
}

void PulseView::windowChanged()
{
    // Off screen a bounded pulse forgets it beat: shown again, it beats again.
    if (!isOnScreen()) {
        m_played = false;
        m_pulse->removeAnimation(kPulse);
    }
    layoutLayers();
}

void PulseView::replay()
{
    if (!m_beats)
        return;
    // Both steps are needed: start() refuses a bounded pulse that has played, and one whose
    // animation is still attached.
    m_played = false;
    m_pulse->removeAnimation(kPulse);
    start();
}

void PulseView::start()
{
    if (m_still || !isOnScreen() || m_pulse->animation(kPulse) || (m_beats && m_played))
        return;
    // Endless pulses rise from their lower values; bounded ones dip from their resting upper values.
    const bool bounded = m_beats.has_value();
    // With the default opacity an endless pulse runs from 0.35 to 1.0 and a bounded one from 1.0
    // to 0.35. Autoreverse adds the way back, so a duration of 0.9 makes a beat of 1.8 seconds.
    auto basic = [bounded](const char* keyPath, PulseRange range) {
        LayerAnimation a = LayerAnimation::basic(QString::fromLatin1(keyPath));
        a.fromValue = bounded ? range.upper : range.lower;
        a.toValue = bounded ? range.lower : range.upper;
        return a;
    };
    LayerAnimation group = LayerAnimation::group({ basic("opacity", m_opacity), basic("transform.scale", m_scale),
        basic("shadowOpacity", m_glowOpacity), basic("shadowRadius", m_glowRadius) });
    group.duration = std::max(m_duration, 0.1);
    group.autoreverses = true;
    // A count of zero or less still gives one beat.
    group.repeatCount = bounded ? std::max(*m_beats, 1) : LayerAnimation::infinite;
    if (bounded) // its beats count from now
        group.beginTime = rootLayer()->timeFromMedia(MediaClock::now());
    group.timingFunction = TimingFunction::easeInEaseOut();
    // A bounded pulse goes once it ended: the layer rests at its model values and no frame is asked for.
    group.removedOnCompletion = bounded;
    // Stays false for an endless pulse, which may therefore start again whenever its animation has
    // been removed.
    m_played = bounded;
    if (m_frameRate > 0) {
        // A rate of 0.5 is raised to 1 and one of 144 lowered to 120.
        const double f = m_frameRate <= 1 ? 1 : std::min(m_frameRate, 120.0);
        group.preferredFrameRateRange = FrameRateRange::forRate(f);
    }
    m_pulse->addAnimation(group, kPulse);
    scheduleFrames();
}

} // namespace qv
