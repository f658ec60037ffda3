/*
 * Fills the badge with a light blue and the waveform symbol.
 */
#include "widgets/ambientsound/AmbientSoundBadge.h"

namespace qv {

WidgetBadge ambientSoundBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.42, 0.66, 0.98};
    b.symbol = QStringLiteral("waveform");
    return b;
}

} // namespace qv
