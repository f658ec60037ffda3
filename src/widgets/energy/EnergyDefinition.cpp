// What the "energy" kind is: its catalogue metadata and its traits.

#include "widgets/energy/EnergyWidget.h"

#include "model/WidgetOption.h"
#include "settings/Localization.h"

namespace qv {

// The one spelling of the kind: the metadata, the name's lookup key and the option schema all take
// it from here.
const QString EnergyWidget::kind = QStringLiteral("energy");

const WidgetMetadata& EnergyWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call, so the display name is looked up once and keeps the language in
    // force at that moment.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Energy")),
        .symbol = QStringLiteral("bolt.circle"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returns a fresh value each time, so a caller may change its copy without affecting others.
WidgetTraits EnergyWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::power, P::Destination::nowhere, P::Permission::none};
    t.catalogPlace = 120;
    // Shared between calls, unlike the traits around it. The fallback is written as text although
    // the option is a number, and it must lie within the 0 to 100 range given beside it.
    static const WidgetSchema schema(kind, {WidgetOption{.key = QStringLiteral("pricePerKWh"),
                                                         .fallback = QStringLiteral("0.35"),
                                                         .minimum = 0,
                                                         .maximum = 100,
                                                         .labelKey = QStringLiteral("energy.price"),
                                                         .label = QStringLiteral("Electricity price per kWh (%@)"),
                                                         .type = WidgetOptionType::number}});
    t.options = schema;
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("metrics"), .size = WidgetSize::wide, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("metrics")}};
    return t;
}

} // namespace qv
