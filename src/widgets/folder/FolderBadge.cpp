/*
 * Builds the badge anew on each call from one fixed blue and glyph.
 */
#include "widgets/folder/FolderBadge.h"

namespace qv {

WidgetBadge folderBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.32, 0.56, 0.92};
    b.symbol = QStringLiteral("folder.fill");
    return b;
}

} // namespace qv
