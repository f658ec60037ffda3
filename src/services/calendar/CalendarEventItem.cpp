/*
 * Works out which days each calendar event touches and turns that into the dots, bands and day
 * lists of a month grid. The fallbacks for missing fields are filled in separately, before sorting
 * by start. For the marks, each event is clipped to the interval and cut into days, which then
 * feed both the day's list and either a band lane or dots. Days are always taken in the given
 * calendar's time zone, so the same events can fall on other days under another zone.
 */
#include "services/calendar/CalendarEventItem.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

// A month holds at most 31 days; longer intervals are walked this far at most.
constexpr int maxWalkedDays = 1000;

// The days come out ascending and without gaps, which lane assignment relies on when it reads the
// first and last one.
QList<QDate> daysOf(const CalendarEventItem& e, const DateInterval& interval, const DayCalendar& calendar)
{
    QList<QDate> out;
    const QDateTime first = std::max(e.startDate, interval.start);
    const QDateTime second = std::min(e.endDate, interval.end);
    // Nothing is left after clipping. An event of zero length still gets its day if it lies inside
    // the interval; one that ends before it starts gets none.
    if (!(first < second)) {
        if (e.startDate == e.endDate && interval.contains(e.startDate))
            out << calendar.dayOf(e.startDate);
        return out;
    }
    QDate day = calendar.dayOf(first);
    out << day;
    for (int i = 0; i < maxWalkedDays; ++i) {
        const QDate next = day.addDays(1);
        const QDateTime start = calendar.startOfDay(next);
        // The end is excluded: an event from the 3rd 22:00 to the 5th 00:00 gives the 3rd and 4th,
        // because the 5th starts at the end itself. The last test stops the walk if the day's
        // start does not advance.
        if (!next.isValid() || !start.isValid() || start >= second || start <= calendar.startOfDay(day))
            break;
        out << next;
        day = next;
    }
    return out;
}

} // namespace

DateInterval DayCalendar::monthOf(const QDateTime& t) const
{
    const QDate d = dayOf(t);
    // The default interval has invalid ends, so monthMarks returns empty marks for it.
    if (!d.isValid())
        return {};
    const QDate first(d.year(), d.month(), 1);
    return {startOfDay(first), startOfDay(first.addMonths(1))};
}

QList<CalendarEventItem> CalendarEventItem::mapped(QList<CalendarEventItem> events, const QString& untitled,
                                                   const QDateTime& mappedAt)
{
    for (CalendarEventItem& e : events) {
        if (e.title.isEmpty())
            e.title = untitled;
        if (!e.startDate.isValid())
            e.startDate = mappedAt;
        if (!e.endDate.isValid())
            e.endDate = mappedAt;
        if (!e.calendarColor.isValid())
            e.calendarColor = neutralGrey();
    }
    // Runs after the fallbacks, since a start filled in above decides the event's place.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEventItem& a, const CalendarEventItem& b) { return a.startDate < b.startDate; });
    return events;
}

CalendarEventItem::MonthMarks CalendarEventItem::monthMarks(const QList<CalendarEventItem>& events,
                                                            const DateInterval& interval, const DayCalendar& calendar,
                                                            int maxLanes)
{
    MonthMarks marks;
    if (!interval.isValid() || events.isEmpty())
        return marks;
    std::vector<const CalendarEventItem*> order;
    order.reserve(size_t(events.size()));
    for (const CalendarEventItem& e : events)
        order.push_back(&e);
    // Among equal starts the longer event comes first and so gets the first choice of lane.
    std::stable_sort(order.begin(), order.end(), [](const CalendarEventItem* a, const CalendarEventItem* b) {
        if (a->startDate != b->startDate)
            return a->startDate < b->startDate;
        return a->endDate > b->endDate;
    });

    struct Listed {
        bool spans = false;
        const CalendarEventItem* event = nullptr;
    };
    QHash<QDate, std::vector<Listed>> listed;
    // The last day taken in each lane. Events arrive by start, so comparing with this one day is
    // enough to know a lane is free.
    std::vector<QDate> laneEnds;
    for (const CalendarEventItem* e : order) {
        const QList<QDate> days = daysOf(*e, interval, calendar);
        if (days.isEmpty())
            continue;
        const QDate startDay = calendar.dayOf(e->startDate);
        const QDate lastDay = calendar.dayOf(e->lastMoment());
        const bool spans = e->isAllDay || startDay != lastDay;
        for (const QDate& d : days)
            listed[d].push_back({spans, e});

        int lane = -1;
        // An all-day event of one day, or a longer one with a single day inside the interval, gets
        // a dot instead of a band.
        if (startDay != lastDay && days.size() >= 2) {
            for (size_t i = 0; i < laneEnds.size(); ++i) {
                // Strictly before: with lane 0 taken up to the 5th, a band from the 5th needs
                // another lane, while one from the 6th reuses lane 0.
                if (laneEnds[i] < days.first()) {
                    lane = int(i);
                    break;
                }
            }
            if (lane < 0 && int(laneEnds.size()) < maxLanes) {
                lane = int(laneEnds.size());
                laneEnds.push_back(days.last());
            } else if (lane >= 0) {
                laneEnds[size_t(lane)] = days.last();
            }
        }
        // A band that found no lane within maxLanes falls back to a dot on each of its days.
        if (lane >= 0) {
            for (const QDate& d : days)
                marks.bars[d].append(BarPiece{e->id, lane, e->calendarColor, d == startDay, d == lastDay});
        } else {
            for (const QDate& d : days) {
                QList<QColor>& dots = marks.dots[d];
                if (dots.size() < maxDots)
                    dots.append(e->calendarColor);
            }
        }
    }

    for (auto it = listed.begin(); it != listed.end(); ++it) {
        std::vector<Listed>& list = it.value();
        std::stable_sort(list.begin(), list.end(), [](const Listed& a, const Listed& b) {
            if (a.spans != b.spans)
                return a.spans;
            return a.event->startDate < b.event->startDate;
        });
        QList<CalendarEventItem>& out = marks.events[it.key()];
        out.reserve(qsizetype(list.size()));
        for (const Listed& l : list)
            out.append(*l.event);
    }
    return marks;
}

} // namespace qv
