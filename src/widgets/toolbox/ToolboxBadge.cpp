/*
 * Fills a fresh badge value on each call, so callers share nothing.
 */
#include "widgets/toolbox/ToolboxBadge.h"

namespace qv {

WidgetBadge toolboxBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.55, 0.45, 0.32};
    b.symbol = QStringLiteral("wrench.and.screwdriver.fill");
    return b;
}

} // namespace qv
