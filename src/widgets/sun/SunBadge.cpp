/*
 * Builds the badge from a fixed colour and symbol.
 */
#include "widgets/sun/SunBadge.h"

namespace qv {

WidgetBadge sunBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.96, 0.58, 0.20};
    b.symbol = QStringLiteral("sunrise.fill");
    return b;
}

} // namespace qv
