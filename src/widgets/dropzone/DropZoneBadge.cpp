/*
 * Builds a fresh badge on each call; DropZoneWidget::traits() places it in the kind's traits.
 */
#include "widgets/dropzone/DropZoneBadge.h"

namespace qv {

WidgetBadge dropZoneBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.24, 0.68, 0.62};
    b.symbol = QStringLiteral("tray.and.arrow.down.fill");
    return b;
}

} // namespace qv
