/*
 * Lets a test play the calendar store: fetch() parks each query with its callback in `asked`, and
 * no events come back until the test calls answer().
 */
#pragma once

#include "services/calendar/CalendarEventSource.h"

#include <functional>

namespace qv::test {

// A calendar store whose answers a test hands back by hand.
class ScriptedCalendarSource : public CalendarEventSource {
public:
    QList<Calendar> list;
    struct Asked {
        Query query;
        std::function<void(QList<CalendarEventItem>)> done;
    };
    QList<Asked> asked;

    QList<Calendar> calendars() const override { return list; }
    void fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done) override
    {
        asked.append({query, std::move(done)});
    }
    // Answered entries stay in `asked`, so an index keeps its meaning and queries can be answered
    // in any order.
    void answer(int index, const QList<CalendarEventItem>& items) { asked[index].done(items); }
    void storeChanged() { emit changed(); }
};

} // namespace qv::test
