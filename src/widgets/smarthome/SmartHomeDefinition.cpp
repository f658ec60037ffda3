// What the "smarthome" kind is: its catalogue metadata and its traits.

#include "widgets/smarthome/SmartHomeWidget.h"

#include "settings/Localization.h"
#include "widgets/smarthome/SmartHomeBadge.h"
#include "widgets/smarthome/SmartHomeOptions.h"
#include "widgets/smarthome/SmartHomeSettingsView.h"
#include "widgets/smarthome/SmartHomeView.h"

namespace qv {

const QString SmartHomeWidget::kind = QStringLiteral("smarthome");

const WidgetMetadata& SmartHomeWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Smart Home")),
        .symbol = QStringLiteral("house.fill"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(20.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SmartHomeWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::workspace;
    t.privacy = P{P::Reads::smartHome, P::Destination::homeAssistant, P::Permission::none};
    // The names of the user's rooms and devices stay home: a shared board
    // carries the buttons' kinds and symbols, not their targets or labels.
    for (int n = 1; n <= maxSlots; ++n)
        t.contentKeys << SmartHomeOptions::target(n).key << SmartHomeOptions::label(n).key;
    // Its buttons unlock doors and run programs: never offered for the lock screen.
    t.offLockGallery = true;
    t.catalogPlace = 300;
    t.badge = smarthomeBadge();
    t.options = SmartHomeOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    using O = InteractionDemo::Outcome;
    t.guideSteps = {
        {G::click, QStringLiteral("interact.home.click"), QStringLiteral("Each button runs its action, like a light or a scene.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.76, 0.319}, .anchors = {QStringLiteral("slot-3")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_toggled"), QStringLiteral("3")}}}, .hold = 0.8},
        B{.at = {0.235, 0.319}, .anchors = {QStringLiteral("slot-1")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_toggled"), QStringLiteral("3,1")}}}, .hold = 0.8},
        B{.at = {0.497, 0.319}, .anchors = {QStringLiteral("slot-2")}, .gesture = G::click, .step = 0, .frames = D::Frames{W{{QStringLiteral("_ran"), QStringLiteral("2")}}}, .outcome = O::runs, .hold = 1.2},
    }};
    return t;
}

const WidgetDefinition& SmartHomeWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new SmartHomeView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new SmartHomeSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
