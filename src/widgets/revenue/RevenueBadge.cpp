/*
 * Fills a fresh badge with a fixed colour and symbol on each call.
 */
#include "widgets/revenue/RevenueBadge.h"

namespace qv {

WidgetBadge revenueBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.22, 0.70, 0.45};
    b.symbol = QStringLiteral("chart.line.uptrend.xyaxis");
    return b;
}

} // namespace qv
