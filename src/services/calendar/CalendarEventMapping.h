#pragma once

#include "services/calendar/CalendarEventItem.h"

#include <QList>
#include <QString>

namespace qv {

namespace platform {
struct ICalendarDocument;
class ICalendarBudget;
}

// How calendar files become the items every calendar view reads; safe on any thread.
namespace CalendarEventMapping {

// The calendar a file is: its id, title and colour (grey when it has none).
CalendarList calendarOf(const platform::ICalendarDocument& document);

// The file's events that touch the window, one item per instance, within
// the reading's budget (a default one without).
QList<CalendarEventItem> events(const platform::ICalendarDocument& document, const QString& calendarID,
                                const DateInterval& window, platform::ICalendarBudget* budget = nullptr);

// The fetched items in start order with their fallbacks ("New Event", the
// mapping time, grey), and ids made unique: the same event in two calendars
// (or twice in one file) gets a suffix in the order met.
QList<CalendarEventItem> finished(QList<CalendarEventItem> items, const QString& untitled);
// The title of an event without one, in the interface language (main thread).
QString untitled();

} // namespace CalendarEventMapping
} // namespace qv
