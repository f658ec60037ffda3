/*
 * Supplies the shortcut kind's badge, a blue bolt, which ShortcutsWidget::traits() uses.
 */
#include "widgets/shortcut/ShortcutsBadge.h"

namespace qv {

WidgetBadge shortcutBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.42, 0.62, 0.98};
    b.symbol = QStringLiteral("bolt.fill");
    return b;
}

} // namespace qv
