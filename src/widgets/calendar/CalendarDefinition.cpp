// What the "calendar" kind is: its catalogue metadata and its traits.

#include "widgets/calendar/CalendarWidget.h"

#include "settings/Localization.h"
#include "widgets/calendar/CalendarBadge.h"
#include "widgets/calendar/CalendarOptions.h"

namespace qv {

const QString CalendarWidget::kind = QStringLiteral("calendar");

const WidgetMetadata& CalendarWidget::metadata()
{
    using S = WidgetSize;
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

WidgetTraits CalendarWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::essentials;
    t.privacy = P{P::Reads::calendars, P::Destination::nowhere, P::Permission::calendars};
    t.lockScreenNote = WidgetTraits::Text{QStringLiteral("lock.why.calendar"), QStringLiteral("Shows where you will be, and with whom.")};
    t.stackCue = StackCue::meeting;
    t.catalogPlace = 60;
    t.applications = {QStringLiteral("org.gnome.Calendar"), QStringLiteral("org.kde.merkuro.calendar"),
                      QStringLiteral("org.kde.korganizer")};
    t.badge = calendarBadge();
    t.showcases = {
        {.showcase = Showcase::glassLooksStage, .order = 1, .tag = QStringLiteral("small"), .size = WidgetSize::small},
        {.showcase = Showcase::guideSidebar, .order = 2, .tag = QStringLiteral("calendar"), .figures = {0.95, 0.33, 0.33}},
        {.showcase = Showcase::glassBoard, .order = 2, .size = WidgetSize::small, .at = {70, 300}},
        {.showcase = Showcase::glassHeroBest, .order = 2, .size = WidgetSize::large, .at = {5, 0}},
        {.showcase = Showcase::glassHero, .order = 2, .size = WidgetSize::large, .at = {5, 0}},
        {.showcase = Showcase::lockSamples, .order = 6, .size = WidgetSize::large},
        {.showcase = Showcase::lockIntro, .order = 0, .tag = QStringLiteral("agenda")},
        {.showcase = Showcase::sidebarFavourites, .order = 2},
        {.showcase = Showcase::stackDemo, .order = 2},
    };
    t.options = CalendarOptions::declared();
    return t;
}

} // namespace qv
