/*
 * Turns parsed calendar files into the items the views show, in two steps. The first makes one
 * item per occurrence and may leave titles empty. The second sorts, fills the gaps and makes ids
 * unique, but only within the list it is given, so items of all calendars shown together must go
 * through it in one call.
 */
#include "services/calendar/CalendarEventMapping.h"

#include "platform/ICalendarFolder.h"
#include "settings/Localization.h"

#include <QSet>

namespace qv {

CalendarList CalendarEventMapping::calendarOf(const platform::ICalendarDocument& document)
{
    return CalendarList{document.id, document.title, document.color.value_or(CalendarEventItem::neutralGrey()), QString()};
}

QList<CalendarEventItem> CalendarEventMapping::events(const platform::ICalendarDocument& document,
                                                      const QString& calendarID, const DateInterval& window,
                                                      platform::ICalendarBudget* budget)
{
    QList<CalendarEventItem> out;
    const QColor color = document.color.value_or(CalendarEventItem::neutralGrey());
    for (const platform::ICalendarOccurrence& o : document.occurrences(window.start, window.end, platform::ICalendarDocument::maxInstancesPerEvent, budget)) {
        // The occurrence refers to its component by index, so it must be read against the same
        // document.
        const platform::ICalendarComponent& c = document.components[size_t(o.component)];
        CalendarEventItem item;
        item.id = document.occurrenceId(calendarID, o);
        // A title of nothing but spaces becomes empty here and so gets the untitled fallback
        // later.
        item.title = c.summary.trimmed();
        item.startDate = o.start;
        item.endDate = o.end;
        item.isAllDay = o.allDay;
        item.calendarColor = color;
        item.calendarTitle = document.title;
        out << item;
    }
    return out;
}

QString CalendarEventMapping::untitled() { return L(QStringLiteral("cal.newEvent"), QStringLiteral("New Event")); }

QList<CalendarEventItem> CalendarEventMapping::finished(QList<CalendarEventItem> items, const QString& untitled)
{
    // Sorting comes first, so the earliest of several equal ids keeps the plain one.
    items = CalendarEventItem::mapped(std::move(items), untitled, QDateTime::currentDateTimeUtc());
    QSet<QString> seen;
    seen.reserve(items.size());
    for (CalendarEventItem& e : items) {
        if (!seen.contains(e.id)) {
            seen.insert(e.id);
            continue;
        }
        // Three items with id "a" become "a", "a~2" and "a~3". Candidates are checked against the
        // ids met so far, and a later item whose own id is already "a~2" becomes "a~2~2".
        for (int n = 2;; ++n) {
            const QString candidate = e.id + QLatin1Char('~') + QString::number(n);
            if (!seen.contains(candidate)) {
                e.id = candidate;
                seen.insert(candidate);
                break;
            }
        }
    }
    return items;
}

} // namespace qv
