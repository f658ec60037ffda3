#include "parts/Sphere3D.h"

#include "host/GlassPaint.h"

#include <QPainter>
#include <QRadialGradient>

namespace qv {

QRectF Sphere3D::circleIn(const QRectF& frame)
{
    const double d = std::max(0.0, std::min(frame.width(), frame.height()));
    QRectF c(0, 0, d, d);
    c.moveCenter(frame.center());
    return c;
}

void Sphere3D::paint(QPainter& painter, const QRectF& frame, const QBrush& fill)
{
    const QRectF c = circleIn(frame);
    if (c.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(c);

    const double r = c.width() / 2;
    QRadialGradient highlight(c.left() + 0.36 * c.width(), c.top() + 0.28 * c.height(), 0.8 * r);
    highlight.setStops({{0, GlassPaint::white(0.8)}, {0.14 / 0.8, GlassPaint::white(0.65)},
                        {0.30 / 0.8, GlassPaint::white(0.18)}, {0.62 / 0.8, QColor(0, 0, 0, 0)}, {1, QColor(0, 0, 0, 0)}});
    painter.setBrush(highlight);
    painter.drawEllipse(c);

    // The shared raised edge: bright along the top, dark along the bottom.
    QLinearGradient edge(c.topLeft(), c.bottomLeft());
    edge.setStops({{0, GlassPaint::white(0.6)}, {0.4, GlassPaint::white(0.1)}, {0.6, QColor(0, 0, 0, 0)},
                   {1, GlassPaint::black(0.3)}});
    QPen pen(QBrush(edge), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c.adjusted(0.25, 0.25, -0.25, -0.25));
    painter.restore();
}

} // namespace qv
