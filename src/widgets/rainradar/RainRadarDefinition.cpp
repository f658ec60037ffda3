// What the "rainradar" kind is: its catalogue metadata and its traits.

#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/rainradar/RainRadarOptions.h"

#include "settings/Localization.h"
#include "widgets/rainradar/RainRadarBadge.h"

namespace qv {

const QString RainRadarWidget::kind = QStringLiteral("rainradar");

const WidgetMetadata& RainRadarWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Rain Radar")),
        .symbol = QStringLiteral("cloud.rain"),
        .allowedSizes = {S::small, S::wide, S::tall, S::large, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {WidgetPermission::weather},
        .hasSettings = true,
        .fullBleed = true,
    };
    return metadata;
}

WidgetTraits RainRadarWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::ambient;
    t.privacy = P{P::Reads::location, P::Destination::dwd, P::Permission::location};
    t.maxInstances = 2;
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 40;
    t.badge = rainradarBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("easier225"), .size = WidgetSize::large, .figures = {0.95, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("radar224"), .size = WidgetSize::large, .figures = {0.84, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("rainRadar"), .size = WidgetSize::wideTall, .settings = {{QStringLiteral("_step"), QStringLiteral("{shown}")}}, .figures = {0.82, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("rainRadar"), .size = WidgetSize::large, .settings = {{QStringLiteral("_step"), QStringLiteral("{shown}")}, {QStringLiteral("zoom"), QStringLiteral("city")}}, .figures = {0.82, 1}},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("radar224")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("rainRadar")},
    };
    t.options = RainRadarOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::point, QStringLiteral("interact.radar.point"), QStringLiteral("The hours play while the pointer rests on the map.")},
        {G::scroll, QStringLiteral("interact.radar.scroll"), QStringLiteral("Move through time, one picture per step.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.45, 0.42}, .gesture = G::point, .step = 0, .frames = D::seq(QStringLiteral("_step"), QList<int>{7, 8, 9, 10, 11, 12}), .hold = 0.6},
        B{.at = {0.45, 0.42}, .gesture = G::scroll, .step = 1, .frames = D::seq(QStringLiteral("_step"), QList<int>{10, 8, 6, 4}), .hold = 1},
    }};
    return t;
}

} // namespace qv
