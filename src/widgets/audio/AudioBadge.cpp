#include "widgets/audio/AudioBadge.h"

namespace qv {

WidgetBadge audioBadge()
{
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.96, 0.33, 0.42};
    b.symbol = QStringLiteral("speaker.wave.2.circle.fill");
    return b;
}

} // namespace qv
