#include "LocalCalendar.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qv::LocalCalendar {

namespace {

QDateTime local(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime); }

// Wall time as if it were UTC, in seconds; compares wall times across offsets.
qint64 wallSeconds(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

qint64 wallSecondsAt(qint64 secs)
{
    const QDateTime t = local(secs * 1000);
    return wallSeconds(t.date(), t.time());
}

} // namespace

qint64 minuteStart(qint64 msecs)
{
    const QTime t = local(msecs).time();
    return msecs - (t.second() * 1000 + t.msec());
}

qint64 dayStart(qint64 msecs)
{
    return local(msecs).date().startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
}

std::optional<qint64> resolve(const QDate& date, int hour, int minute, int second)
{
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 wall = wallSeconds(date, time);

    // Any offset in force on that day is in force a day before or a day after
    // the wall time, barring two changes within one day.
    const qint64 before = local((wall - 86400) * 1000).offsetFromUtc();
    const qint64 after = local((wall + 86400) * 1000).offsetFromUtc();
    std::optional<qint64> found;
    for (const qint64 offset : {before, after}) {
        const qint64 candidate = wall - offset;
        if (wallSecondsAt(candidate) == wall && (!found || candidate < *found))
            found = candidate;
    }
    if (found)
        return *found * 1000;

    // A gap: the first instant whose wall time lies beyond the asked one.
    qint64 lo = wall - std::max(before, after);
    qint64 hi = wall - std::min(before, after);
    if (wallSecondsAt(lo) >= wall || wallSecondsAt(hi) <= wall)
        return std::nullopt;
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        (wallSecondsAt(mid) > wall ? hi : lo) = mid;
    }
    return hi * 1000;
}

} // namespace qv::LocalCalendar
