/*
 * Builds the violet badge that SystemWidget::traits() gives the "system" kind.
 */
#include "widgets/system/SystemBadge.h"

namespace qv {

WidgetBadge systemBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.53, 0.35, 0.94};
    b.symbol = QStringLiteral("cpu.fill");
    return b;
}

} // namespace qv
