#include "desktop/PlacementGuides.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

void PlacementGuides::setSelection(const std::optional<QRectF>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
}

QRectF PlacementGuides::toView(const QRectF& global) const
{
    // Global points grow upward; the view's y grows downward from its top.
    const double x = global.x() - screenOrigin.x();
    const double top = height() - (global.y() + global.height() - screenOrigin.y());
    return {x, top, global.width(), global.height()};
}

void PlacementGuides::paintEvent(QPaintEvent*)
{
    if (!m_selection)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, int(0.34 * 255)), 1));
    p.setBrush(Qt::NoBrush);
    for (const QRectF& n : neighbors)
        p.drawRoundedRect(toView(n), 10, 10);
    QPen dashed(QColor(255, 255, 255, int(0.64 * 255)), 1);
    dashed.setDashPattern({5, 5});
    p.setPen(dashed);
    const QRectF s = toView(*m_selection);
    p.drawLine(QPointF(s.left(), 0), QPointF(s.left(), height()));
    p.drawLine(QPointF(s.right(), 0), QPointF(s.right(), height()));
    p.drawLine(QPointF(0, s.top()), QPointF(width(), s.top()));
    p.drawLine(QPointF(0, s.bottom()), QPointF(width(), s.bottom()));
}

} // namespace qv
