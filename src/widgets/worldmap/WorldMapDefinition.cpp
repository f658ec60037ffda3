// What the "worldmap" kind is: its catalogue metadata and its traits.

#include "widgets/worldmap/WorldMapWidget.h"
#include "widgets/worldmap/WorldMapOptions.h"

#include "settings/Localization.h"
#include "widgets/worldmap/WorldMapBadge.h"

namespace qv {

const QString WorldMapWidget::kind = QStringLiteral("worldmap");

const WidgetMetadata& WorldMapWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("World Map")),
        .symbol = QStringLiteral("globe.europe.africa.fill"),
        .allowedSizes = {S::wide, S::large, S::banner, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::panorama,
        .refresh = RefreshCadence::every(300.0),
        .permissions = {},
        .hasSettings = false,
    };
    return metadata;
}

WidgetTraits WorldMapWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::time, P::Destination::nowhere, P::Permission::none};
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 590;
    t.badge = worldmapBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("readable"), .size = WidgetSize::wideTall, .figures = {0.78, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 12, .size = WidgetSize::panorama, .at = {4, 2}},
        {.showcase = Showcase::glassHero, .order = 12, .size = WidgetSize::panorama, .at = {4, 2}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("readable")},
    };
    t.options = WorldMapOptions::declared();
    return t;
}

} // namespace qv
