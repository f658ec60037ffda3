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
