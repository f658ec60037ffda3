// What the "sensors" kind is: its catalogue metadata and its traits.

#include "widgets/sensors/SensorsWidget.h"
#include "widgets/sensors/SensorsOptions.h"

#include "settings/Localization.h"
#include "widgets/sensors/SensorsBadge.h"

namespace qv {

const QString SensorsWidget::kind = QStringLiteral("sensors");

const WidgetMetadata& SensorsWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Temperature")),
        .symbol = QStringLiteral("thermometer.medium"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(3.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits SensorsWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    // Not in the store edition: its pictures show a flip clock here.
    t.storeStandIn = [](WidgetSize) { return QStringLiteral("flipclock"); };
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::power, P::Destination::nowhere, P::Permission::none};
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 150;
    t.badge = sensorsBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        {.showcase = Showcase::glassHero, .order = 29, .size = WidgetSize::small, .at = {7, 5}},
        {.showcase = Showcase::whatsNewRest, .order = 3, .figures = {0.21, 0.14}},
    };
    t.options = SensorsOptions::declared();
    return t;
}

} // namespace qv
