// What the "revenue" kind is: its catalogue metadata and its traits.

#include "widgets/revenue/RevenueWidget.h"

#include "settings/Localization.h"
#include "widgets/revenue/RevenueBadge.h"
#include "widgets/revenue/RevenueOptions.h"
#include "widgets/revenue/RevenueSettingsView.h"
#include "widgets/revenue/RevenueView.h"

namespace qv {

const QString RevenueWidget::kind = QStringLiteral("revenue");

const WidgetMetadata& RevenueWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Revenue")),
        .symbol = QStringLiteral("chart.line.uptrend.xyaxis"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits RevenueWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::salesKey, P::Destination::revenue, P::Permission::keychain};
    // The user's own pages stay home: a shared board carries the figures chosen, not their links.
    for (RevenueMetric m : Revenue::metricList())
        t.contentKeys << RevenueChoice::linkKey(m);
    t.maxInstances = 4;
    t.catalogPlace = 570;
    t.badge = revenueBadge();
    t.options = RevenueOptions::declared();
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("metrics"), .size = WidgetSize::large, .figures = {1, 1}},
    };
    return t;
}

const WidgetDefinition& RevenueWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new RevenueView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new RevenueSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
