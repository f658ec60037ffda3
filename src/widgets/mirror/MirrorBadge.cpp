#include "widgets/mirror/MirrorBadge.h"

namespace qv {

WidgetBadge mirrorBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.62, 0.44, 0.92};
    b.symbol = QStringLiteral("person.crop.square.fill");
    return b;
}

} // namespace qv
