/*
 * Paints a coloured dot in one of two forms. A moving dot is two layers whose frames and endless
 * glow animation are set in layoutLayers(), while a still dot is kept in m_stillForm and painted
 * directly by paintEvent(), bypassing the layers. configure() switches between the two, and
 * whether m_stillForm holds a value decides the form everywhere else.
 */
#include "parts/BreathingDot.h"

#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/MediaClock.h"

#include <QPainter>

#include <algorithm>

namespace qv {

void BreathingDot::paintStill(QPainter& p, const QRectF& rect) const
{
    // Written as a negated comparison so that a NaN size returns here too, along with zero and
    // negative ones.
    if (!(size > 0))
        return;
    // Drawn as a one-layer tree so the soft shadow matches the live glow's blur.
    auto circle = Layer::create();
    circle->setFrame(QRectF(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size));
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, size, size));
    circle->path = path;
    circle->fillColor = color;
    circle->shadowColor = color;
    circle->model.shadowOpacity = 0.6;
    circle->model.shadowRadius = 2;
    LayerRenderer::render(p, *circle, 0);
}

BreathingDotView::BreathingDotView(const QColor& color, QWidget* parent)
    : LayerView(parent)
    , m_glow(Layer::create())
    , m_dot(Layer::create())
{
    rootLayer()->addSublayer(m_glow);
    rootLayer()->addSublayer(m_dot);
    setColor(color);
}

void BreathingDotView::setColor(const QColor& color)
{
    m_glow->backgroundColor = color;
    m_dot->backgroundColor = color;
    update();
}

void BreathingDotView::configure(const BreathingDot& dot)
{
    setColor(dot.color);
    if (dot.isStill()) {
        m_stillForm = dot;
        m_glow->removeAnimation(QStringLiteral("breathe"));
        scheduleFrames();
    } else {
        // The reset must come first: layoutLayers() starts no breathing while a still form is
        // held.
        m_stillForm.reset();
        layoutLayers();
    }
    update();
}

void BreathingDotView::paintEvent(QPaintEvent* event)
{
    if (m_stillForm) {
        QPainter p(this);
        m_stillForm->paintStill(p, QRectF(rect()));
        return;
    }
    LayerView::paintEvent(event);
}

void BreathingDotView::layoutLayers()
{
    // A 13 by 13 view gives a dot of 5 and a glow of 10; a view under 8 gives a dot of 0, never a
    // negative size.
    const double d = std::max(std::min(width(), height()) - 8.0, 0.0);
    const QPointF c(width() / 2.0, height() / 2.0);
    m_dot->setFrame(QRectF(c.x() - d / 2, c.y() - d / 2, d, d));
    m_dot->cornerRadius = d / 2;
    const double g = d + 5;
    m_glow->setFrame(QRectF(c.x() - g / 2, c.y() - g / 2, g, g));
    m_glow->cornerRadius = g / 2;
    // Layout may run many times, so a running animation is left alone rather than restarted from
    // its first value.
    if (!m_stillForm && !m_glow->animation(QStringLiteral("breathe")) && isOnScreen()) {
        LayerAnimation breathe = LayerAnimation::basic(QStringLiteral("opacity"));
        breathe.fromValue = 0.05;
        breathe.toValue = 0.45;
        breathe.duration = 1.4;
        breathe.autoreverses = true;
        breathe.repeatCount = LayerAnimation::infinite;
        breathe.timingFunction = TimingFunction::easeInEaseOut();
        breathe.removedOnCompletion = false;
        breathe.beginTime = rootLayer()->timeFromMedia(MediaClock::now());
        m_glow->addAnimation(breathe, QStringLiteral("breathe"));
        scheduleFrames();
    }
}

void BreathingDotView::windowChanged() { layoutLayers(); }

} // namespace qv
