#include "parts/Fill3D.h"

#include "kit/Drawing.h"
#include "parts/PlateMaterial.h"

#include <QPainter>

namespace qv {

kit::View fill3D(const InsettableShape& shape, const kit::Fill& style, double shadow, double depth)
{
    return kit::Canvas([shape, style, shadow, depth](QPainter& painter, const QRectF& rect) {
        // The plate is drawn from the rectangle's corner: the fill is laid over it there.
        const QBrush brush = style.brush(QRectF(QPointF(), rect.size()));
        PlateMaterial{shape, brush, true, depth, shadow, kit::pictureScale(painter)}.paintIn(painter, rect);
    });
}

} // namespace qv
