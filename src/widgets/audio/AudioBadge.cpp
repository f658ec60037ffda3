#include "widgets/audio/AudioBadge.h"

namespace qv {

WidgetBadge audioBadge()
{
    // Its catalogue symbol on the colour of its category, as the palette has
    // no colour of its own for it.
    WidgetBadge b;
    b.symbol = QStringLiteral("speaker.wave.2.circle.fill");
    return b;
}

} // namespace qv
