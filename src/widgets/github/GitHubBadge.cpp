/*
 * Builds the badge by value, from a violet colour and the glyph name that the metadata also uses.
 */
#include "widgets/github/GitHubBadge.h"

namespace qv {

WidgetBadge githubBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.62, 0.45, 0.95};
    b.symbol = QStringLiteral("chevron.left.forwardslash.chevron.right");
    return b;
}

} // namespace qv
