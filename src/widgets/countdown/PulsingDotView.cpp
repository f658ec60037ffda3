#include "widgets/countdown/PulsingDotView.h"

#include "host/TileOverlayLayer.h"

#include "scene/Layer.h"
#include "scene/LayerAnimation.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"
#include "time/SnapshotClock.h"
#include "widgets/countdown/CountdownPulseDot.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

PulsingDotView::PulsingDotView(QWidget* parent)
    : LayerView(parent)
    , m_dot(Layer::create())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    rootLayer()->addSublayer(m_dot);
}

void PulsingDotView::update(const QColor& color, double frameRate)
{
    if (m_current && *m_current == color && m_currentRate == frameRate)
        return;
    m_current = color;
    m_currentRate = frameRate;

    const double side = CountdownPulseDot::side;
    // The view reaches `outset` beyond the dot so that the glow is not cut off.
    m_dot->setFrame(QRectF(outset, outset, side, side));
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    m_dot->path = circle;
    m_dot->fillColor = color;
    m_dot->shadowColor = color;
    m_dot->shadowOffset = QPointF();
    m_dot->removeAllAnimations();
    m_frames.clear();

    // Begun now at the wall clock's phase, so every dot, whenever made, breathes in step.
    const double begin = MediaClock::now();
    const double offset = CountdownPulseDot::phase(SnapshotClock::systemNow());
    const auto breathing = [&](const char* keyPath, double base, double span) {
        LayerAnimation a = LayerAnimation::keyframe(QString::fromLatin1(keyPath));
        for (int i = 0; i <= 20; ++i) {
            const double w = (1 - std::cos(2 * M_PI * i / 20.0)) / 2;
            a.values.emplace_back(base + span * w);
            a.keyTimes.push_back(i / 20.0);
        }
        a.duration = 2;
        a.repeatCount = LayerAnimation::infinite;
        a.removedOnCompletion = false;
        a.beginTime = begin;
        a.timeOffset = offset;
        if (frameRate > 0)
            a.preferredFrameRateRange = FrameRateRange::forRate(frameRate);
        m_dot->addAnimation(a, a.keyPath);
    };
    breathing("opacity", 0.35, 0.5);
    breathing("shadowOpacity", 0, 0.5);
    breathing("shadowRadius", 0, 3);
    scheduleFrames();
}

int PulsingDotView::stepAt(double now) const
{
    const auto opacity = m_dot->presentedValue(QStringLiteral("opacity"), now);
    return opacity ? int(std::lround(std::clamp((opacity->x - 0.35) / 0.5, 0.0, 1.0) * 64)) : -1;
}

void PulsingDotView::paintDot(QPainter& p, double now)
{
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    const auto shadow = layer ? layer->shadow() : std::nullopt;
    m_shownStep = stepAt(now);
    if (!shadow) {
        LayerRenderer::render(p, *rootLayer(), now);
        return;
    }
    // Above the content the dot is no part of the content's shadow: it casts
    // its own, a few pixels blurred. The breath repeats every 2 s, so each of
    // its steps is drawn and blurred once and kept; a step lasts 1/64 of the
    // breath (two levels of opacity).
    const double scale = devicePixelRatioF();
    if (scale != m_framesScale || shadow->color != m_framesShadow || shadow->radius != m_framesRadius
        || shadow->offset != m_framesOffset) {
        m_frames.clear();
        m_framesScale = scale;
        m_framesShadow = shadow->color;
        m_framesRadius = shadow->radius;
        m_framesOffset = shadow->offset;
    }
    const int step = m_shownStep;
    QImage frame = step >= 0 ? m_frames.value(step) : QImage();
    if (frame.isNull()) {
        const QImage dot = renderImage(now, scale);
        frame = QImage(dot.size(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(scale);
        frame.fill(Qt::transparent);
        QPainter fp(&frame);
        fp.drawImage(shadow->offset, TileOverlayLayer::shadowOf(dot, *shadow));
        fp.drawImage(QPointF(), dot);
        fp.end();
        if (step >= 0)
            m_frames.insert(step, frame);
    }
    p.drawImage(QPointF(), frame);
}

void PulsingDotView::paintEvent(QPaintEvent* event)
{
    const double now = MediaClock::now();
    QPainter p(this);
    // Before the dot: what Qt painted below it, for the frames to come.
    m_straight.keepUnder(*this, p, event->region());
    paintDot(p, now);
    p.end();
    if (!isDriving() && rootLayer()->isAnimating())
        scheduleFrames();
}

bool PulsingDotView::presentFrame()
{
    const double now = MediaClock::now();
    const int step = stepAt(now);
    // Over a lifted layer the dot is drawn by its step: the same step is the same picture.
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    if (step >= 0 && step == m_shownStep && layer && layer->shadow())
        return true;
    return m_straight.present(*this, rect(), [&](QPainter& p, const QRegion&) { paintDot(p, now); });
}

void PulsingDotView::hideEvent(QHideEvent* event)
{
    m_straight.clear();
    LayerView::hideEvent(event);
}

} // namespace qv
