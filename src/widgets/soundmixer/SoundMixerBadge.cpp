#include "widgets/soundmixer/SoundMixerBadge.h"

namespace qv {

WidgetBadge soundmixerBadge()
{
    // Its catalogue symbol on the colour of its category, as the palette has
    // no colour of its own for it.
    WidgetBadge b;
    b.symbol = QStringLiteral("slider.horizontal.3");
    return b;
}

} // namespace qv
