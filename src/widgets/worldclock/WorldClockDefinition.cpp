// What the "worldclock" kind is: its catalogue metadata and its traits.

#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/worldclock/WorldClockOptions.h"

#include "settings/Localization.h"
#include "widgets/worldclock/WorldClockBadge.h"

namespace qv {

const QString WorldClockWidget::kind = QStringLiteral("worldclock");

const WidgetMetadata& WorldClockWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("World Clock")),
        .symbol = QStringLiteral("globe"),
        .allowedSizes = {S::small, S::wide, S::large, S::wideTall, S::huge, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

WidgetTraits WorldClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::time;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 2;
    t.copyLabel = WidgetTraits::zoneName(QStringLiteral("zone"));
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 370;
    t.applications = {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")};
    t.badge = worldclockBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("wishes224"), .size = WidgetSize::large, .settings = {{QStringLiteral("seconds"), QStringLiteral("hide")}}, .figures = {0.8, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("scrollAndHover"), .size = WidgetSize::large, .settings = {{QStringLiteral("_shift"), QStringLiteral("{step}")}}, .figures = {0.78, 0}},
        {.showcase = Showcase::configPicture, .order = 0},
        {.showcase = Showcase::glassHeroBig, .order = 9, .size = WidgetSize::wide, .at = {5, 3}},
        {.showcase = Showcase::glassHeroBest, .order = 18, .size = WidgetSize::wide, .at = {2, 4}},
        {.showcase = Showcase::glassHero, .order = 18, .size = WidgetSize::wide, .at = {2, 4}},
        {.showcase = Showcase::lockSamples, .order = 3, .size = WidgetSize::wideTall},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("scrollAndHover")},
        {.showcase = Showcase::whatsNewRest, .order = 1, .figures = {0.28, 0.03}},
    };
    t.options = WorldClockOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    t.guideSteps = {
        {G::scroll, QStringLiteral("interact.worldclock.scroll"), QStringLiteral("Every city moves an hour ahead or back with each step.")},
    };
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.55, 0.38}, .gesture = G::scroll, .step = 0, .frames = D::seq(QStringLiteral("_shift"), QList<int>{1, 2, 3, 4, 5, 6}), .hold = 1.2},
    }};
    return t;
}

} // namespace qv
