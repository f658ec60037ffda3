/*
 * Pairs an amber colour, in 0 to 1 fractions, with a symbol.
 */
#include "widgets/smarthome/SmartHomeBadge.h"

namespace qv {

WidgetBadge smarthomeBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.98, 0.72, 0.24};
    b.symbol = QStringLiteral("homekit");
    return b;
}

} // namespace qv
