/*
 * Paints a raised plate by moving the painter to the rectangle's corner, drawing at the device's
 * pixel ratio (2 without a device) and restoring it.
 */
#include "widgets/system/SystemPlate.h"

#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"

#include <QPainter>

namespace qv {

void SystemPlate::paint(QPainter& p, const QRectF& rect) const
{
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 2;
    p.save();
    p.translate(rect.topLeft());
    PlateMaterial{InsettableShape::rounded(radius), QBrush(colour), true, depth, strength, scale, true}.paint(p, rect.size());
    p.restore();
}

} // namespace qv
