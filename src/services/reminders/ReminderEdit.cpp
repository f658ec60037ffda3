#include "services/reminders/ReminderEdit.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

constexpr qint64 kDay = 86400;

std::optional<QTime> wallTime(const DueComponents& due)
{
    const QTime t(*due.hour, due.minute.value_or(0), due.second.value_or(0));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

QTimeZone ReminderEdit::zoneFor(const std::optional<DueComponents>& due, const QTimeZone& local)
{
    if (due && due->hasTime() && due->timeZone) {
        // Only zones the system lists: Qt would read other words as zone rules.
        const QByteArray id = due->timeZone->toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(id))
            return QTimeZone(id);
    }
    return local.isValid() ? local : QTimeZone::systemTimeZone();
}

std::optional<QDateTime> ReminderEdit::resolve(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // The wall time counted as if it were UTC; an instant names it in the zone
    // exactly when the zone's offset at that instant is the one subtracted.
    const qint64 wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
    const auto offsetAt = [&zone](qint64 secs) {
        return qint64(zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())));
    };
    const std::array<qint64, 3> offsets{offsetAt(wall - kDay), offsetAt(wall), offsetAt(wall + kDay)};
    std::optional<qint64> first;
    for (const qint64 offset : offsets) {
        const qint64 instant = wall - offset;
        if (offsetAt(instant) == offset && (!first || instant < *first))
            first = instant;
    }
    if (!first) {
        // Inside a gap: read with the offset before the change, which lands
        // as far past the gap as the time was into it (02:30 becomes 03:30).
        first = wall - *std::min_element(offsets.begin(), offsets.end());
    }
    return QDateTime::fromSecsSinceEpoch(*first, zone);
}

std::optional<QDateTime> ReminderEdit::date(const std::optional<DueComponents>& due, const QTimeZone& local)
{
    if (!due)
        return std::nullopt;
    const QTimeZone zone = zoneFor(due, local);
    if (!due->hasTime())
        return resolve(due->date(), QTime(0, 0), zone);
    const auto time = wallTime(*due);
    if (!time)
        return std::nullopt;
    return resolve(due->date(), *time, zone);
}

ReminderResult<DueComponents> ReminderEdit::tomorrow(const std::optional<DueComponents>& due, const QDateTime& now,
                                                     const QTimeZone& local)
{
    if (!now.isValid())
        return Failure::unavailable;
    const QTimeZone zone = zoneFor(due, local);
    // The start of today is the base, not the moment itself: 23:59 moves one day.
    const QDate next = now.toTimeZone(zone).date().addDays(1);
    const auto start = resolve(next, QTime(0, 0), zone);
    if (!start)
        return Failure::unavailable;
    const QDate day = start->toTimeZone(zone).date();
    DueComponents result;
    result.year = day.year();
    result.month = day.month();
    result.day = day.day();
    if (due && due->hasTime()) {
        const auto wanted = wallTime(*due);
        if (!wanted)
            return Failure::unavailable;
        const auto moment = resolve(day, *wanted, zone);
        if (!moment)
            return Failure::unavailable;
        const QDateTime there = moment->toTimeZone(zone);
        if (there.date() != day)
            return Failure::unavailable;
        result.hour = there.time().hour();
        result.minute = there.time().minute();
        if (due->second)
            result.second = there.time().second();
    }
    if (due)
        result.timeZone = due->timeZone;
    return result;
}

bool ReminderEdit::isTomorrow(const std::optional<DueComponents>& due, const QDateTime& now, const QTimeZone& local)
{
    if (!due || !now.isValid())
        return false;
    const QTimeZone zone = zoneFor(due, local);
    const QDateTime next = now.toTimeZone(zone).addDays(1);
    if (!next.isValid())
        return false;
    const QDate d = next.date();
    return due->year == d.year() && due->month == d.month() && due->day == d.day();
}

} // namespace qv
