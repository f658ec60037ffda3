/*
 * Supplies the badge colour and symbol that CryptoWidget::traits() puts on the kind.
 */
#include "widgets/crypto/CryptoBadge.h"

namespace qv {

WidgetBadge cryptoBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.94, 0.64, 0.16};
    b.symbol = QStringLiteral("bitcoinsign.circle.fill");
    return b;
}

} // namespace qv
