/*
 * Moves a number from where it stands to a target along a curve, and wraps content whose opacity
 * or scale is such a number. Parts are kept in the Motion by id, so a later call with the same id
 * retargets the same part. Without a Motion the view gets the final number at once.
 */
#include "kit/AnimatedValue.h"

#include <cmath>

namespace qv::kit {

std::shared_ptr<AnimatedValue> AnimatedValue::to(Motion* motion, const QString& id, double target, const ValueMotion& how)
{
    auto value = motion ? motion->part<AnimatedValue>(id) : std::make_shared<AnimatedValue>();
    value->setTarget(target, how);
    return value;
}

void AnimatedValue::setTarget(double target, const ValueMotion& how)
{
    if (!std::isfinite(target))
        return;
    // Asking again for the same target leaves a running move alone; a changed `how` by itself has
    // no effect.
    if (m_set && target == m_target)
        return;
    if (!m_set || !motionAllowed() || !(how.length() > 0)) {
        m_set = true;
        jumpTo(target);
        return;
    }
    const double t = now();
    // Read before the fields below change, since valueAt works from them: at progress 0.4 from 0
    // to 10 it gives 4, and a new target of 20 starts there.
    m_from = valueAt(t);
    m_target = target;
    m_how = how;
    m_start = t;
    m_moving = true;
    startMoving();
}

void AnimatedValue::jumpTo(double value)
{
    if (!std::isfinite(value))
        return;
    m_set = true;
    m_from = m_target = value;
    m_moving = false;
}

double AnimatedValue::progressAt(double t) const
{
    return movingAt(t) ? m_how.progressAt(t - m_start) : 1.0;
}

double AnimatedValue::valueAt(double t) const
{
    // m_moving may still be set after the time is up; movingAt checks both, so the end lands
    // exactly on the target.
    if (!movingAt(t))
        return m_target;
    return m_from + (m_target - m_from) * m_how.progressAt(t - m_start);
}

View Faded(Motion* motion, const QString& id, double opacity, const ValueMotion& how, View content)
{
    if (!motion)
        return content.opacity(opacity).id(id);
    const auto part = motion->part<AnimatedValue>(id);
    part->m_layer = AnimatedValue::Layer::opacity;
    part->m_content = std::move(content);
    part->setTarget(opacity, how);
    return Animated(part).id(id);
}

View Scaled(Motion* motion, const QString& id, double scale, const ValueMotion& how, View content, QPointF anchor)
{
    if (!motion)
        return content.scale(scale, scale, anchor).id(id);
    const auto part = motion->part<AnimatedValue>(id);
    part->m_layer = AnimatedValue::Layer::scale;
    part->m_anchor = anchor;
    part->m_content = std::move(content);
    part->setTarget(scale, how);
    return Animated(part).id(id);
}

View FilmPressed(Motion* motion, const QString& name, bool pressed, View content)
{
    View look = pressed ? content.brightness(0.12) : std::move(content);
    // The prefixed id holds the moving scale, while `name` marks the outer view.
    return Scaled(motion, QStringLiteral("filmPress.") + name, pressed ? 0.9 : 1.0,
                  ValueMotion::ease(0.12, QEasingCurve::OutCubic), std::move(look))
        .id(name);
}

} // namespace qv::kit
