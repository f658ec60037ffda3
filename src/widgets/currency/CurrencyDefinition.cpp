// What the "currency" kind is: its catalogue metadata, traits and views.

#include "widgets/currency/CurrencyWidget.h"

#include "settings/Localization.h"
#include "widgets/currency/CurrencyBadge.h"
#include "widgets/currency/CurrencyOptions.h"
#include "widgets/currency/CurrencySettingsView.h"
#include "widgets/currency/CurrencyView.h"

namespace qv {

// metadata() and the options schema both copy this string when first called, so neither should run
// before static initialisation has set it.
const QString CurrencyWidget::kind = QStringLiteral("currency");

const WidgetMetadata& CurrencyWidget::metadata()
{
    using S = WidgetSize;
    // Built on the first call and then shared, so the display name is looked up once and not again
    // on later calls. CurrencyView draws any size other than small and wide as large, so a size
    // added here needs a layout there.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Currencies")),
        .symbol = QStringLiteral("eurosign.arrow.trianglehead.counterclockwise.rotate.90"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits CurrencyWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::prices, P::Destination::frankfurter, P::Permission::none};
    t.showsOnLockScreen = true;
    t.maxInstances = 3;
    t.catalogPlace = 510;
    t.badge = currencyBadge();
    // This is the key of CurrencyOptions::base(), written out again; the two have to change
    // together.
    t.copyLabel = WidgetTraits::storedText(QStringLiteral("base"));
    t.showcases = {
        {.showcase = Showcase::glassHeroBest, .order = 22, .size = WidgetSize::wide, .at = {4, 5}},
        {.showcase = Showcase::glassHero, .order = 14, .size = WidgetSize::wide, .at = {8, 3}},
    };
    t.options = CurrencyOptions::declared();
    return t;
}

const WidgetDefinition& CurrencyWidget::definition()
{
    // Neither factory passes a parent, so whoever calls one has to take ownership of the new
    // widget.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new CurrencyView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new CurrencySettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
