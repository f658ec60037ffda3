// What the "calendar" kind is: its catalogue metadata and its traits.

#include "widgets/calendar/CalendarWidget.h"

#include "settings/Localization.h"
#include "widgets/calendar/CalendarBadge.h"
#include "widgets/calendar/CalendarOptions.h"

namespace qv {

// Names the option schema and forms the display name's key as well. metadata() and
// CalendarOptions::declared() read it when first called, so neither should be called from another
// file's static initialiser, where the order is not fixed.
const QString CalendarWidget::kind = QStringLiteral("calendar");

// L() runs on the first call alone, so displayName holds the text looked up then.
const WidgetMetadata& CalendarWidget::metadata()
{
    using S = WidgetSize;
    // Designated initialisers must follow the order in which WidgetMetadata declares its members,
    // or the code does not compile.
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Calendar")),
        .symbol = QStringLiteral("calendar"),
        .allowedSizes = {S::small, S::tall, S::wide, S::large, S::wideTall, S::huge, S::panorama, S::grand},
        .defaultSize = S::wide,
        .refresh = RefreshCadence::every(60.0),
        .permissions = {WidgetPermission::calendar},
        .hasSettings = true,
    };
    return metadata;
}

// Unlike metadata(), this builds a new value on every call, badge and film included. Keep the
// result rather than calling it in a loop.
WidgetTraits CalendarWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::calendars, P::Destination::nowhere, P::Permission::calendars};
    // Key and English text are stored as a pair here, without a lookup through L().
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.calendar"), QStringLiteral("Shows where you will be, and with whom.")};
    t.stackCue = StackCue::meeting;
    t.catalogPlace = 60;
    // Desktop application ids, written without the .desktop ending.
    t.applications = {QStringLiteral("org.gnome.Calendar"), QStringLiteral("org.kde.merkuro.calendar"),
                      QStringLiteral("org.kde.korganizer")};
    t.badge = calendarBadge();
    // The scene alone does not identify an entry: whatsNewScene occurs six times and its entries
    // differ by tag. Nor is the order unique, since "privacy", "calendar" and "show226" all have
    // 0.
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("clearGlass"), .size = WidgetSize::wide, .figures = {0.86, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("privacy"), .size = WidgetSize::large, .figures = {0.9, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("calendar"), .size = WidgetSize::large, .figures = {1.24, 0}},
        {.showcase = Showcase::whatsNewScene, .order = 1, .tag = QStringLiteral("widgets"), .size = WidgetSize::tall, .settings = {{QStringLiteral("view"), QStringLiteral("agenda")}}, .figures = {1, 1}},
        {.showcase = Showcase::whatsNewScene, .order = 2, .tag = QStringLiteral("solid"), .size = WidgetSize::large, .figures = {1, 1}},
        {.showcase = Showcase::glassLooksStage, .order = 1, .tag = QStringLiteral("small"), .size = WidgetSize::small},
        {.showcase = Showcase::guideSidebar, .order = 2, .tag = QStringLiteral("calendar"), .figures = {0.95, 0.33, 0.33}},
        {.showcase = Showcase::glassBoard, .order = 2, .size = WidgetSize::small, .at = {70, 300}},
        {.showcase = Showcase::glassHeroBest, .order = 2, .size = WidgetSize::large, .at = {5, 0}},
        {.showcase = Showcase::glassHero, .order = 2, .size = WidgetSize::large, .at = {5, 0}},
        {.showcase = Showcase::lockSamples, .order = 6, .size = WidgetSize::large},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("agenda")},
        {.showcase = Showcase::sidebarFavourites, .order = 2},
        {.showcase = Showcase::stackDemo, .order = 2},
        // The show-me page replays this kind's film.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("show226"), .size = WidgetSize::large},
    };
    // The schema also holds "_month" and "_hoverDay", the two seeds the film below writes.
    t.options = CalendarOptions::declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    // The film's beats point into this list by index: step 0 is pointing, step 1 is the click.
    // Moving or inserting a step means renumbering the beats.
    t.guideSteps = {
        {G::point, QStringLiteral("interact.calendar.point"), QStringLiteral("Point at a day to see its events.")},
        {G::click, QStringLiteral("interact.calendar.click"), QStringLiteral("A click opens the day in your calendar app; the arrows turn the month.")},
    };
    // The first two beats set "_hoverDay" to 1 and then 2, in step with their anchors "day1" and
    // "day2". The third replaces that seed on arrival, before its frame sets "_month" to 1, the
    // next month. The holds add up to 1.3 + 1.3 + 1.4 = 4 seconds.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {0.25, 0.45}, .anchors = {QStringLiteral("day1"), QStringLiteral("day0")}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverDay"), QStringLiteral("1")}}}, .hold = 1.3},
        B{.at = {0.37, 0.45}, .anchors = {QStringLiteral("day2"), QStringLiteral("day0")}, .gesture = G::point, .step = 0, .frames = D::Frames{W{{QStringLiteral("_hoverDay"), QStringLiteral("2")}}}, .hold = 1.3},
        B{.at = {0.87, 0.12}, .anchors = {QStringLiteral("monthNext")}, .gesture = G::click, .step = 1, .arrive = W{{QStringLiteral("_hoverDay"), QStringLiteral("")}}, .frames = D::Frames{W{{QStringLiteral("_month"), QStringLiteral("1")}}}, .hold = 1.4},
    }};
    return t;
}

} // namespace qv
