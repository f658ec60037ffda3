#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace qv {

// The calendar year, month, week or day that contains an instant, in a given
// zone, with its length counted in whole days (whole hours for a day, so 23
// or 25 on days the clocks change). A day whose midnight does not exist
// starts at its first valid instant.
struct CalendarInterval {
    enum class Unit { year, month, week, day };

    QDateTime start;
    QDateTime end;

    // None when the instant is invalid or the zone cannot place it.
    static std::optional<CalendarInterval> containing(Unit unit, const QDateTime& at, const QTimeZone& zone,
                                                      Qt::DayOfWeek firstWeekday);

    // Whole counting units (hours for a day, else days) from the start to
    // `at` and to the end.
    int unitsUntil(const QDateTime& at, Unit unit) const;
    int totalUnits(Unit unit) const { return unitsUntil(end, unit); }
};

} // namespace qv
