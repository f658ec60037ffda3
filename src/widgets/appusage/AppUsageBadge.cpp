/*
 * Fills in the colour and glyph that AppUsageWidget::traits() puts into its badge.
 */
#include "widgets/appusage/AppUsageBadge.h"

namespace qv {

WidgetBadge appusageBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.50, 0.52, 0.97};
    b.symbol = QStringLiteral("chart.bar.xaxis");
    return b;
}

} // namespace qv
