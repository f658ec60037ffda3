// What the "fans" kind is: its catalogue metadata and its traits.

#include "widgets/fans/FansWidget.h"

#include "settings/Localization.h"
#include "widgets/fans/FansView.h"

namespace qv {

const QString FansWidget::kind = QStringLiteral("fans");

const WidgetMetadata& FansWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Fans")),
        .symbol = QStringLiteral("fan"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::large,
        .refresh = RefreshCadence::every(3.0),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

const WidgetDefinition& FansWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new FansView(size, environment); },
        {},
    };
    return definition;
}

WidgetTraits FansWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::system;
    t.privacy = P{P::Reads::power, P::Destination::nowhere, P::Permission::none};
    // Its place in the catalogue; its badge is its symbol on the category's colour.
    t.catalogPlace = 130;
    static const WidgetSchema schema(kind, {});
    t.options = schema;
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 3, .tag = QStringLiteral("widgets224"), .size = WidgetSize::large, .figures = {0.5, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("metrics"), .size = WidgetSize::wide, .figures = {1, 0}},
    };
    return t;
}

} // namespace qv
