/*
 * Fills in a badge by value: a pinkish red and a note.
 */
#include "widgets/nowplaying/NowPlayingBadge.h"

namespace qv {

WidgetBadge nowplayingBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.98, 0.18, 0.40};
    b.symbol = QStringLiteral("music.note");
    return b;
}

} // namespace qv
