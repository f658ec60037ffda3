#include "host/GlassPaint.h"

#include "kit/Drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace qv {

QPainterPath GlassPaint::tileShape(const QRectF& rect, double corner)
{
    return kit::continuousRoundedRect(rect, corner);
}

quint64 GlassPaint::shapeKey(const QRectF& rect, double corner)
{
    const auto q = [](double v) { return quint64(qint64(std::llround(v * 64))); };
    return (q(rect.width()) * 1000003u) ^ (q(rect.height()) * 7919u) ^ q(corner) ^ 0x9e3779b97f4a7c15ull;
}

QBrush GlassPaint::unitLinear(const QRectF& rect, QPointF from, QPointF to, const QGradientStops& stops)
{
    QLinearGradient g(rect.left() + from.x() * rect.width(), rect.top() + from.y() * rect.height(),
                      rect.left() + to.x() * rect.width(), rect.top() + to.y() * rect.height());
    g.setStops(stops);
    return QBrush(g);
}

void GlassPaint::strokeBorder(QPainter& painter, const QRectF& rect, double corner, double width, const QBrush& brush)
{
    if (width <= 0 || rect.width() <= width || rect.height() <= width)
        return;
    const double h = width / 2;
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tileShape(rect.adjusted(h, h, -h, -h), std::max(corner - h, 0.0)));
    painter.restore();
}

} // namespace qv
