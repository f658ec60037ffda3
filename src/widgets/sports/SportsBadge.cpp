/*
 * Builds the green football badge that the sports kind's traits carry.
 */
#include "widgets/sports/SportsBadge.h"

namespace qv {

WidgetBadge sportsBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.16, 0.62, 0.36};
    b.symbol = QStringLiteral("soccerball.inverse");
    return b;
}

} // namespace qv
