/*
 * Builds the badge from one fixed colour and one symbol name.
 */
#include "widgets/textdiff/TextDiffBadge.h"

namespace qv {

WidgetBadge textdiffBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.78, 0.32, 0.58};
    b.symbol = QStringLiteral("plus.forwardslash.minus");
    return b;
}

} // namespace qv
