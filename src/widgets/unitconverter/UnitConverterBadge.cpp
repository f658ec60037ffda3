/*
 * Returns a fresh badge by value: a teal colour, channels from 0 to 1, and the ruler symbol.
 */
#include "widgets/unitconverter/UnitConverterBadge.h"

namespace qv {

WidgetBadge unitConverterBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.12, 0.66, 0.71};
    b.symbol = QStringLiteral("ruler.fill");
    return b;
}

} // namespace qv
