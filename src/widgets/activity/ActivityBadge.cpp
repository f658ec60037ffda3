/*
 * Builds the badge value afresh at each call, holding no state.
 */
#include "widgets/activity/ActivityBadge.h"

namespace qv {

WidgetBadge activityBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.36, 0.62, 0.96};
    b.symbol = QStringLiteral("waveform.path.ecg");
    return b;
}

} // namespace qv
