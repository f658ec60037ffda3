/*
 * Builds the trash badge afresh on each call from fixed values.
 */
#include "widgets/trash/TrashBadge.h"

namespace qv {

WidgetBadge trashBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.42, 0.50, 0.60};
    b.symbol = QStringLiteral("trash.fill");
    return b;
}

} // namespace qv
