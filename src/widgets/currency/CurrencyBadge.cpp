/*
 * Builds the badge from a fixed colour and symbol on every call.
 */
#include "widgets/currency/CurrencyBadge.h"

namespace qv {

WidgetBadge currencyBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.18, 0.62, 0.44};
    b.symbol = QStringLiteral("eurosign.circle.fill");
    return b;
}

} // namespace qv
