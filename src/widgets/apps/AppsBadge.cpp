/*
 * Builds a new badge on each call, its colour channels as fractions.
 */
#include "widgets/apps/AppsBadge.h"

namespace qv {

WidgetBadge appsBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.35, 0.42, 0.94};
    b.symbol = QStringLiteral("square.grid.2x2.fill");
    return b;
}

} // namespace qv
