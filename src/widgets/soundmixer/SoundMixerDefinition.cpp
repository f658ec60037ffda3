// What the "soundmixer" kind is: its catalogue metadata and its traits.

#include "widgets/soundmixer/SoundMixerWidget.h"

#include "settings/Localization.h"
#include "widgets/soundmixer/SoundMixerBadge.h"
#include "widgets/soundmixer/SoundMixerOptions.h"

namespace qv {

const QString SoundMixerWidget::kind = QStringLiteral("soundmixer");

const WidgetMetadata& SoundMixerWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Sound Mixer")),
        .symbol = QStringLiteral("slider.horizontal.3"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits SoundMixerWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::audio, P::Destination::nowhere, P::Permission::systemAudio};
    t.catalogPlace = 100;
    t.badge = soundmixerBadge();
    t.options = SoundMixerOptions::declared();
    return t;
}

} // namespace qv
