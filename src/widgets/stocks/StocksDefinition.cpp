// What the "stocks" kind is: its catalogue metadata, traits and views.

#include "widgets/stocks/StocksWidget.h"

#include "settings/Localization.h"
#include "widgets/stocks/StocksBadge.h"
#include "widgets/stocks/StocksOptions.h"
#include "widgets/stocks/StocksSettingsView.h"
#include "widgets/stocks/StocksView.h"

namespace qv {

const QString StocksWidget::kind = QStringLiteral("stocks");

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The definition below is built from it.
const WidgetMetadata& StocksWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Stocks")),
        .symbol = QStringLiteral("chart.line.uptrend.xyaxis"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returned by value and put together anew on each call, unlike the metadata and the definition.
WidgetTraits StocksWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::prices, P::Destination::yahoo, P::Permission::none};
    t.maxInstances = 6;
    t.catalogPlace = 520;
    t.badge = stocksBadge();
    // Names the same stored key as StocksOptions::symbol; if that key changes, this one has to
    // change with it.
    t.copyLabel = WidgetTraits::storedText(QStringLiteral("symbol"));
    t.showcases = {
        {.showcase = Showcase::glassBoard, .order = 5, .size = WidgetSize::wide, .at = {720, 400}},
        {.showcase = Showcase::glassHeroBig, .order = 4, .size = WidgetSize::wide, .at = {7, 2}},
        {.showcase = Showcase::glassHeroBest, .order = 3, .size = WidgetSize::wide, .at = {7, 0}},
        {.showcase = Showcase::glassHero, .order = 3, .size = WidgetSize::wide, .at = {7, 0}},
    };
    t.options = StocksOptions::declared();
    return t;
}

// Joins the metadata to two factories, one for the tile and one for its settings page. Each call
// creates a new widget and passes it no parent, so whoever calls a factory has to take ownership
// or give the widget a parent.
const WidgetDefinition& StocksWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new StocksView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new StocksSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
