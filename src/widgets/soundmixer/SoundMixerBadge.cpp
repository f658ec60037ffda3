#include "widgets/soundmixer/SoundMixerBadge.h"

namespace qv {

WidgetBadge soundmixerBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.55, 0.36, 0.96};
    b.symbol = QStringLiteral("slider.horizontal.3");
    return b;
}

} // namespace qv
