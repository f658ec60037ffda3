// What the "clock" kind is: its catalogue metadata and its traits.

#include "widgets/clock/ClockWidget.h"
#include "widgets/clock/ClockOptions.h"

#include "settings/Localization.h"
#include "widgets/clock/ClockBadge.h"

namespace qv {

// Describes the clock kind as plain data in two forms: a metadata object built once and shared by
// reference, and a traits value filled in afresh for each caller. This constant names the kind in
// the metadata, in the key of its display name and in the schema that ClockOptions::declared()
// builds, so a change to its text reaches all three together. The traits in turn take their
// options from that schema, which ties the two halves to the same set of settings.
const QString ClockWidget::kind = QStringLiteral("clock");

// The object is built on the first call and lives until the program ends, so callers may keep the
// reference. L() runs during that first call only, and whatever it returns then stays as the
// display name.
const WidgetMetadata& ClockWidget::metadata()
{
    using S = WidgetSize;
    // Designated initialisers must follow the order in which the members are declared. The default
    // size has to stay one of the allowed sizes, as wide is here.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Clock")),
        .symbol = QStringLiteral("clock"),
        .allowedSizes = {S::small, S::wide, S::large, S::banner, S::wideTall, S::huge, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(1.0),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Returned by value: a caller may change its copy without touching what the next call returns.
WidgetTraits ClockWidget::traits()
{
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = WidgetPrivacy{.reads = WidgetPrivacy::Reads::time};
    t.maxInstances = 3;
    // The key must stay the same text as the one ClockOptions::zone() declares; renamed on one
    // side only, the copies' label would name a setting that the schema does not contain.
    t.copyLabel = WidgetTraits::zoneName(QStringLiteral("zone"));
    t.showsOnLockScreen = true;
    // Its place in the catalogue, what shared code asks of it, and its badge.
    t.catalogPlace = 10;
    t.retiredKinds = {{QStringLiteral("analogclock"), std::nullopt}};
    t.applications = {QStringLiteral("org.gnome.clocks"), QStringLiteral("org.kde.kclock")};
    t.badge = clockBadge();
    // Where the kind appears in the program's own pictures, tours and demo scenes.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("colors225"), .size = WidgetSize::large, .figures = {1.2, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("liquidDark"), .size = WidgetSize::wide, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("liquidDark"), .size = WidgetSize::wide, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 4, .tag = QStringLiteral("solid"), .size = WidgetSize::small, .figures = {1, 2}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("wallpaper"), .size = WidgetSize::wide, .figures = {1, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("free"), .size = WidgetSize::small, .figures = {0.46, 0}},
        {.showcase = Showcase::glassBoard, .order = 0, .size = WidgetSize::wide, .at = {70, 70}},
        {.showcase = Showcase::glassHeroBig, .order = 3, .size = WidgetSize::large, .at = {7, 0}},
        {.showcase = Showcase::glassHeroBest, .order = 5, .size = WidgetSize::large, .at = {9, 0}},
        {.showcase = Showcase::glassHero, .order = 5, .size = WidgetSize::large, .at = {9, 0}},
        {.showcase = Showcase::calmDesk, .order = 0, .size = WidgetSize::wide, .at = {0, 0}},
        {.showcase = Showcase::lockPane, .order = 0},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("time")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("rest226")},
        {.showcase = Showcase::whatsNewOpens, .order = 0, .tag = QStringLiteral("favourites226")},
        {.showcase = Showcase::whatsNewRest, .order = 0, .figures = {0.18, 0.03}},
        {.showcase = Showcase::settingsStart, .order = 0},
        {.showcase = Showcase::guideSidebar, .order = 1, .tag = QStringLiteral("clock.fill"), .figures = {0.36, 0.5, 1.0}},
        {.showcase = Showcase::sidebarFavourites, .order = 0},
        {.showcase = Showcase::stackDemo, .order = 0},
        {.showcase = Showcase::appearancePreview, .order = 0, .tag = QStringLiteral("day"), .size = WidgetSize::wide},
        {.showcase = Showcase::appearancePreview, .order = 0, .tag = QStringLiteral("night"), .size = WidgetSize::wide},
        {.showcase = Showcase::glassLooksStage, .order = 0, .size = WidgetSize::wide},
    };
    // This is the full set with the time zone, not the four of ClockOptions::schema() that the
    // settings view lists.
    t.options = ClockOptions::declared();
    return t;
}

} // namespace qv
