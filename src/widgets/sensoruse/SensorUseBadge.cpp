/*
 * Supplies the green badge that the kind's traits carry.
 */
#include "widgets/sensoruse/SensorUseBadge.h"

namespace qv {

WidgetBadge sensoruseBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.16, 0.68, 0.36};
    return b;
}

} // namespace qv
