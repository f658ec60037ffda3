#include "widgets/countdown/PulsingDotView.h"

#include "host/TileOverlayLayer.h"

#include "scene/Layer.h"
#include "scene/LayerAnimation.h"
#include "scene/MediaClock.h"
#include "time/SnapshotClock.h"
#include "widgets/countdown/CountdownPulseDot.h"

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

void PulsingDotView::paintEvent(QPaintEvent* event)
{
    const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
    const auto shadow = layer ? layer->shadow() : std::nullopt;
    if (!shadow) {
        LayerView::paintEvent(event);
        return;
    }
    // Above the content the dot is no part of the content's shadow: it casts
    // its own, a few pixels blurred. The breath repeats every 2 s, so each of
    // its steps is drawn and blurred once and kept; a step lasts 1/64 of the
    // breath (two levels of opacity).
    const double now = MediaClock::now();
    const double scale = devicePixelRatioF();
    if (scale != m_framesScale || shadow->color != m_framesShadow || shadow->radius != m_framesRadius
        || shadow->offset != m_framesOffset) {
        m_frames.clear();
        m_framesScale = scale;
        m_framesShadow = shadow->color;
        m_framesRadius = shadow->radius;
        m_framesOffset = shadow->offset;
    }
    const auto opacity = m_dot->presentedValue(QStringLiteral("opacity"), now);
    const int step = opacity ? int(std::lround(std::clamp((opacity->x - 0.35) / 0.5, 0.0, 1.0) * 64)) : -1;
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
    QPainter p(this);
    p.drawImage(QPointF(), frame);
    p.end();
    if (!isDriving() && rootLayer()->isAnimating())
        scheduleFrames();
}

} // namespace qv
