/*
 * Turns elapsed time into eased values and drives callers from a frame timer. Curve gives the
 * progress at a moment, and Tween blends its start and target by that progress whenever its value
 * is asked for; the timer merely runs the callback, which reads the value itself. easeScroll()
 * ties such a tween to a scroll bar, while fadeTo() sets one opacity and animates nothing.
 */
#include "ui/kit/Tween.h"

#include "ui/kit/UIStyle.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <array>
#include <vector>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::UI {

namespace {

// The design's two eases as cubic Bézier curves.
const QEasingCurve& bezier(double x1, double y1, double x2, double y2)
{
    // Each thread keeps the curves it has built. The returned reference points into this vector,
    // which moves its elements as it grows, so use it at once and don't hold it across another
    // call.
    thread_local std::vector<std::pair<std::array<double, 4>, QEasingCurve>> made;
    for (const auto& [key, curve] : made)
        if (key == std::array<double, 4>{x1, y1, x2, y2})
            return curve;
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    made.emplace_back(std::array<double, 4>{x1, y1, x2, y2}, curve);
    return made.back().second;
}

} // namespace

double springProgress(double seconds, double response, double damping)
{
    if (!(seconds > 0))
        return 0;
    if (!(response > 0))
        return 1;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::clamp(damping, 0.0, 0.999);
    const double decay = zeta * omega;
    const double wd = omega * std::sqrt(std::max(1e-9, 1 - zeta * zeta));
    // With response 0.3 and damping 0.8, decay is about 16.8 and wd about 12.6; at 0.25 s the
    // cosine is −1 and the sine 0, giving 1 + e^(−4.19), about 1.015: the overshoot.
    return 1 - std::exp(-decay * seconds) * (std::cos(wd * seconds) + decay / wd * std::sin(wd * seconds));
}

double Curve::at(double elapsed) const
{
    if (kind == Kind::spring)
        return elapsed >= length() ? 1 : springProgress(elapsed, response, damping);
    if (!(seconds > 0) || elapsed >= seconds)
        return 1;
    const double u = std::max(0.0, elapsed / seconds);
    return kind == Kind::easeOut ? bezier(0, 0, 0.58, 1).valueForProgress(u) : bezier(0.42, 0, 0.58, 1).valueForProgress(u);
}

double Curve::length() const
{
    if (kind != Kind::spring)
        return std::max(0.0, seconds);
    if (!(response > 0))
        return 0;
    // The envelope e^(-ζωt) below 0.1 %, however lightly damped.
    const double decay = std::clamp(damping, 0.05, 0.999) * 2 * std::numbers::pi / response;
    // Response 0.3 and damping 0.8 give 6.9 / 16.8, about 0.41 s. at() returns exactly 1 from this
    // time on, which removes the spring's last remainder.
    return std::min(4.0, std::log(1000.0) / decay);
}

Tween::Tween(std::function<void()> changed, QObject* parent, double value)
    : QObject(parent)
    , m_changed(std::move(changed))
    , m_from(value)
    , m_to(value)
{
    m_frames.setInterval(16);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &Tween::frame);
}

double Tween::value() const
{
    if (!m_frames.isActive())
        return m_to;
    // Progress comes from the clock, not from a count of frames, so late or dropped frames don't
    // slow the move.
    return m_from + (m_to - m_from) * m_curve.at(m_clock.nsecsElapsed() / 1e9);
}

void Tween::moveTo(double to, const Curve& curve)
{
    if (to == m_to && !m_frames.isActive())
        return;
    // Read before the fields below change, since value() depends on them; this lets a new move
    // start where the old one stands, without a jump.
    const double now = value();
    m_from = now;
    m_to = to;
    m_curve = curve;
    if (curve.length() <= 0 || now == to) {
        jumpTo(to);
        return;
    }
    m_clock.start();
    m_frames.start();
    if (m_changed)
        m_changed();
}

void Tween::jumpTo(double to)
{
    // Must be worked out before the timer stops and the target is overwritten, or the callback
    // would miss the change.
    const bool moved = m_frames.isActive() || to != m_to;
    m_frames.stop();
    m_from = m_to = to;
    if (moved && m_changed)
        m_changed();
}

void Tween::setTarget(double to, const Curve& curve, bool animate)
{
    if (animate && UI::animates())
        moveTo(to, curve);
    else
        jumpTo(to);
}

void Tween::frame()
{
    if (m_clock.nsecsElapsed() / 1e9 >= m_curve.length()) {
        // Stopped before the callback runs, so that its call to value() returns the exact target.
        m_frames.stop();
        m_from = m_to;
    }
    if (m_changed)
        m_changed();
}

void easeScroll(QScrollArea* area, int value, const Curve& curve)
{
    if (!area)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    const int target = std::clamp(value, bar->minimum(), bar->maximum());
    auto* ease = area->findChild<Tween*>(QStringLiteral("easeScroll"), Qt::FindDirectChildrenOnly);
    if (!ease) {
        ease = new Tween({}, area, bar->value());
        ease->setObjectName(QStringLiteral("easeScroll"));
        QPointer<QScrollBar> guarded(bar);
        // Set after construction because the callback needs the tween's own pointer; the guard
        // covers a scroll bar that is deleted before the area.
        ease->setChanged([ease, guarded] {
            if (guarded)
                guarded->setValue(int(std::lround(ease->value())));
        });
    }
    // Ends an earlier ease and picks up any scrolling done since, so the new one starts from the
    // bar's real position.
    ease->jumpTo(bar->value());
    ease->setTarget(target, curve, area->isVisible());
}

void fadeTo(QWidget* widget, double opacity)
{
    // An effect of another kind gives null here: it is left alone at full opacity and replaced
    // below that.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max(0.0, opacity));
}

} // namespace qv::UI
