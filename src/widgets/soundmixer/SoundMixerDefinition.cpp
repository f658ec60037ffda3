// What the "soundmixer" kind is: its catalogue metadata and its traits.

#include "widgets/soundmixer/SoundMixerWidget.h"

#include "settings/Localization.h"
#include "widgets/soundmixer/SoundMixerBadge.h"
#include "widgets/soundmixer/SoundMixerOptions.h"

namespace qv {

// Both metadata() and SoundMixerOptions::declared() read this name inside function-local statics,
// so keep their first call out of other files' static initialisers, whose order against this one
// isn't fixed.
const QString SoundMixerWidget::kind = QStringLiteral("soundmixer");

const WidgetMetadata& SoundMixerWidget::metadata()
{
    using S = WidgetSize;
    // Built once, on the first call: the display name stays whatever L returned then.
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
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::drag, QStringLiteral("interact.mixer.drag"), QStringLiteral("Each app has its own slider; drag to set its volume.")},
    };
    // The x positions follow the levels, about 0.0076 per percent: 80 % is 0.8 and 35 % is 0.458,
    // then 45 % is 0.534 and 90 % is 0.875. The starting points are the first two levels of
    // demoApps(), so a change to those levels, or to the frames here, needs new positions too.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.8, 0.27}, .gesture = G::drag, .step = 0, .frames = D::seq(QStringLiteral("_level0"), QList<int>{65, 50, 35}), .dragTo = QPointF(0.458, 0.27), .hold = 0.6},
        B{.at = {0.534, 0.443}, .gesture = G::drag, .step = 0, .frames = D::seq(QStringLiteral("_level1"), QList<int>{60, 75, 90}), .dragTo = QPointF(0.875, 0.443), .hold = 0.9},
    }};
    return t;
}

} // namespace qv
