/*
 * Fills in the fixed badge, one colour and one symbol name.
 */
#include "widgets/btdevices/BTDevicesBadge.h"

namespace qv {

WidgetBadge btdevicesBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.20, 0.55, 0.97};
    b.symbol = QStringLiteral("airpodspro");
    return b;
}

} // namespace qv
