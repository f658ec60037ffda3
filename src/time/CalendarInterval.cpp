/*
 * Finds the first local date of the unit and of the one after it, then turns both into instants in
 * the zone. The end is thus the start of the next interval, and neighbours share that instant.
 */
#include "time/CalendarInterval.h"

#include <cmath>

namespace qv {

std::optional<CalendarInterval> CalendarInterval::containing(Unit unit, const QDateTime& at, const QTimeZone& zone,
                                                             Qt::DayOfWeek firstWeekday)
{
    if (!at.isValid() || !zone.isValid())
        return std::nullopt;
    const QDate day = at.toTimeZone(zone).date();
    QDate first;
    QDate next;
    switch (unit) {
    case Unit::year:
        first = QDate(day.year(), 1, 1);
        next = first.addYears(1);
        break;
    case Unit::month:
        first = QDate(day.year(), day.month(), 1);
        next = first.addMonths(1);
        break;
    case Unit::week:
        // Steps back 0 to 6 days; adding 7 keeps the remainder from going negative. With Sunday
        // (7) first, a Monday gives (1 - 7 + 7) % 7 = 1.
        first = day.addDays(-((day.dayOfWeek() - int(firstWeekday) + 7) % 7));
        next = first.addDays(7);
        break;
    case Unit::day:
        first = day;
        next = day.addDays(1);
        break;
    }
    CalendarInterval interval{first.startOfDay(zone), next.startOfDay(zone)};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

int CalendarInterval::unitsUntil(const QDateTime& at, Unit unit) const
{
    if (!at.isValid() || !start.isValid())
        return 0;
    if (unit == Unit::day) {
        const qint64 ms = start.msecsTo(at);
        // The whole interval is counted to the nearest hour (zones with
        // half-hour changes), a part of it in whole hours passed.
        return at == end ? int(std::llround(double(ms) / 3'600'000.0)) : int(ms / 3'600'000);
    }
    const QTimeZone zone = start.timeZone();
    // Counts calendar dates, not elapsed time, so a day of 23 hours still counts as one.
    return int(start.toTimeZone(zone).date().daysTo(at.toTimeZone(zone).date()));
}

} // namespace qv
