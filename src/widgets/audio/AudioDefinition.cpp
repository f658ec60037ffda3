// What the "audio" kind is: its catalogue metadata and its traits.

#include "widgets/audio/AudioWidget.h"

#include "settings/Localization.h"
#include "widgets/audio/AudioBadge.h"
#include "widgets/audio/AudioOptions.h"

namespace qv {

// The order in which different files initialise their globals is not fixed, so another global's
// initialiser must not rely on this value. metadata() and AudioOptions::declared() read it inside
// function-local statics, on their first call.
const QString AudioWidget::kind = QStringLiteral("audio");

const WidgetMetadata& AudioWidget::metadata()
{
    using S = WidgetSize;
    // Built once, so L() looks the name up on the first call. No timed refresh is declared:
    // AudioView lays itself out again when the store it follows reports a change.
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
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.audio.click"), QStringLiteral("Mute, change the volume or switch to the next output right on the widget.")},
    };
    // The beats act on the tile through the "_output" and "_muted" seeds, which AudioView reads
    // ahead of its other sources. Anchors are part ids of its layout, "out-" plus a device uid or
    // "mute", so renaming those ids means changing them here too. Step 0 is the single guide step
    // above.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.5, 0.462}, .anchors = {QStringLiteral("out-demo-display")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_output"), QStringLiteral("demo-display")}}}, .hold = 0.8},
        B{.at = {0.124, 0.878}, .anchors = {QStringLiteral("mute")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_muted"), QStringLiteral("1")}}}, .hold = 0.9},
        B{.at = {0.124, 0.878}, .anchors = {QStringLiteral("mute")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_muted"), QStringLiteral("")}}}, .hold = 0.9},
    }};
    return t;
}

} // namespace qv
