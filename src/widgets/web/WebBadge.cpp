/*
 * Fills a new badge with a fixed blue and a symbol name.
 */
#include "widgets/web/WebBadge.h"

namespace qv {

WidgetBadge webBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.16, 0.58, 0.86};
    b.symbol = QStringLiteral("safari.fill");
    return b;
}

} // namespace qv
