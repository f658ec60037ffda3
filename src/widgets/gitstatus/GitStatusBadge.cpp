/*
 * Builds the fixed colour and glyph that the kind's traits carry.
 */
#include "widgets/gitstatus/GitStatusBadge.h"

namespace qv {

WidgetBadge gitstatusBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.85, 0.39, 0.24};
    b.symbol = QStringLiteral("arrow.triangle.branch");
    return b;
}

} // namespace qv
