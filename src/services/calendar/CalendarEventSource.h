#pragma once

#include "services/calendar/CalendarEventItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

namespace qv {

// Where the calendar service reads events from: the desktop's calendar store
// or a folder of calendar files. Main thread only; fetching runs elsewhere
// and answers on the main thread.
class CalendarEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Calendar {
        CalendarList info;
        bool birthdays = false; // a calendar made from contacts' birthdays and anniversaries
        bool operator==(const Calendar&) const = default;
    };

    // Every event calendar known now, in the store's order. It may be empty
    // until the source has read its store once.
    virtual QList<Calendar> calendars() const = 0;

    struct Query {
        QStringList calendarIDs; // the calendars to read; never empty
        DateInterval window;
    };
    // The events of those calendars that touch the window, recurrences
    // expanded, in any order; `done` runs on the main thread, later.
    virtual void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) = 0;

signals:
    // Events or calendars changed in the store.
    void changed();
    // The list of calendars was read again and differs.
    void calendarsChanged();
};

} // namespace qv
