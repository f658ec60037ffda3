/*
 * Builds the badge by value, so each call gives a fresh copy.
 */
#include "widgets/quote/QuoteBadge.h"

namespace qv {

WidgetBadge quoteBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.72, 0.50, 0.95};
    b.symbol = QStringLiteral("text.quote");
    return b;
}

} // namespace qv
