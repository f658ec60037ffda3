// What the "audio" kind is: its catalogue metadata and its traits.

#include "widgets/audio/AudioWidget.h"

#include "settings/Localization.h"
#include "widgets/audio/AudioBadge.h"
#include "widgets/audio/AudioOptions.h"

namespace qv {

const QString AudioWidget::kind = QStringLiteral("audio");

const WidgetMetadata& AudioWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Audio")),
        .symbol = QStringLiteral("speaker.wave.2.circle.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits AudioWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::audio, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 90;
    t.badge = audioBadge();
    t.options = AudioOptions::declared();
    return t;
}

} // namespace qv
