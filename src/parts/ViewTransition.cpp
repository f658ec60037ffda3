#include "parts/ViewTransition.h"

#include "kit/Layout.h"

#include <QPainter>

#include <algorithm>

namespace qv {

kit::View ViewTransition::view(kit::Motion* motion, const QString& id, const QString& key, kit::View content,
                               const TransitionStyle& style)
{
    if (!motion)
        return content.id(id);
    const auto part = motion->part<ViewTransition>(id);
    part->setContent(key, std::move(content), style);
    return kit::Animated(part).id(id);
}

void ViewTransition::setContent(const QString& key, kit::View content, const TransitionStyle& style)
{
    const bool changed = m_keyed && key != m_key;
    if (changed) {
        // A change mid-move starts from what was coming in: it never queues.
        m_previous = m_content;
        m_style = style;
        m_moving = motionAllowed() && style.duration > 0;
        if (m_moving) {
            m_start = now();
            startMoving();
        }
    }
    m_keyed = true;
    m_key = key;
    m_content = std::move(content);
}

bool ViewTransition::movingAt(double t) const
{
    return m_moving && t >= m_start && t < m_start + m_style.duration;
}

double ViewTransition::progressAt(double t) const
{
    if (!movingAt(t))
        return 1;
    return m_style.curve.valueForProgress(std::clamp((t - m_start) / m_style.duration, 0.0, 1.0));
}

void ViewTransition::paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const
{
    const double p = progressAt(t);
    const auto offset = [&](QPointF by) {
        return m_style.relative ? QPointF(by.x() * rect.width(), by.y() * rect.height()) : by;
    };
    const auto draw = [&](const kit::View& view, QPointF at, double opacity) {
        if (opacity <= 0)
            return;
        kit::Layout layout;
        layout.run(view, rect.size(), env);
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.translate(rect.topLeft() + at);
        layout.paint(painter);
        painter.restore();
    };
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (movingAt(t))
        draw(m_previous, offset(m_style.leave) * p, m_style.fade ? 1 - p : 1);
    draw(m_content, offset(m_style.enter) * (1 - p), m_style.fade && movingAt(t) ? p : 1);
    painter.restore();
}

} // namespace qv
