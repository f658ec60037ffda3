/*
 * Supplies the clipboard tile's badge: a muted grey-blue behind a filled clipboard glyph.
 */
#include "widgets/clipboard/ClipboardBadge.h"

namespace qv {

WidgetBadge clipboardBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.52, 0.55, 0.62};
    b.symbol = QStringLiteral("doc.on.clipboard.fill");
    return b;
}

} // namespace qv
