/*
 * Fits the design screen into a frame and converts its measures to editor points and still pixels.
 * No state is kept: the rectangle from stage feeds editorScale, and gridLines takes that rectangle
 * with the resulting factor.
 */
#include "LockPaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv::LockPaneGeometry {

QRectF stage(const QSizeF& frame, const QSizeF& design)
{
    const double w = frame.width();
    const double h = frame.height();
    const double dw = design.width();
    const double dh = design.height();
    // Written as a negated test so that a NaN side also takes the fallback.
    if (!(w > 0 && h > 0 && dw > 0 && dh > 0))
        return QRectF(0, 0, w, h);
    // The smaller ratio keeps both sides inside: a 720×500 frame for a 1440×900 design gives 0.5,
    // a 720×450 stage and 25 points above and below.
    const double s = std::min(w / dw, h / dh);
    return QRectF((w - s * dw) / 2, (h - s * dh) / 2, s * dw, s * dh);
}

double editorScale(const QRectF& stage, const QSizeF& design)
{
    // The floor of 1 keeps a zero-width design from dividing by zero.
    return stage.width() / std::max(design.width(), 1.0);
}

QList<QLineF> gridLines(const QRectF& stage, double scale)
{
    QList<QLineF> lines;
    const double step = pitch * scale;
    if (!(step > 4) || !std::isfinite(step))
        return lines;
    for (double x = stage.left() + step; x < stage.right() - 0.5; x += step)
        lines.append(QLineF(x, stage.top(), x, stage.bottom()));
    for (double y = stage.top() + step; y < stage.bottom() - 0.5; y += step)
        lines.append(QLineF(stage.left(), y, stage.right(), y));
    return lines;
}

QSizeF tilePoints(WidgetSize size, double k)
{
    const int c = columns(size);
    const int r = rows(size);
    return QSizeF((c * cell + (c - 1) * gap) * k, (r * cell + (r - 1) * gap) * k);
}

double stillRatio(double displayRatio, double scale)
{
    const double r = displayRatio * scale;
    return std::isfinite(r) ? std::max(r, 1.0) : 1.0;
}

QSize stillPixels(const QSizeF& points, double displayRatio, double scale)
{
    const double r = stillRatio(displayRatio, scale);
    // The small subtraction keeps rounding noise from adding a pixel: 204.0000000001 stays 204,
    // while 204.5 becomes 205.
    return QSize(int(std::ceil(points.width() * r - 1e-6)), int(std::ceil(points.height() * r - 1e-6)));
}

QList<WidgetSize> sortedSizes(const QList<WidgetSize>& allowed)
{
    QList<WidgetSize> sorted = allowed;
    std::stable_sort(sorted.begin(), sorted.end(), [](WidgetSize a, WidgetSize b) { return cellCount(a) < cellCount(b); });
    return sorted;
}

QSizeF miniTile(WidgetSize size)
{
    return QSizeF(columns(size) * 9.0, rows(size) * 9.0);
}

} // namespace qv::LockPaneGeometry
