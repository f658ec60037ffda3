/*
 * Builds a badge with only a blue colour set.
 */
#include "widgets/rainradar/RainRadarBadge.h"

namespace qv {

WidgetBadge rainradarBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.20, 0.56, 0.92};
    return b;
}

} // namespace qv
