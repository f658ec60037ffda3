#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimeZone>
#include <QtGlobal>
#include <optional>

class QDate;
class QDateTime;
class QTime;

namespace qv {

// Calendar questions about instants in the user's local time zone. Instants
// are milliseconds since the Unix epoch. Re-reading the zone costs a file
// check, so these use the zone of the last refreshZone() (or of any Qt
// local-time conversion); the application clock refreshes it once a tick.
namespace LocalCalendar {

// Picks up a change of the process's time zone (the TZ variable, or the
// system's zone file when it is unset): true when the zone changed since the
// last call, after which LocalZone::shared() sends `changed`. The zone file is
// watched from the main thread's event loop: while it stays as it was, this
// looks at no file, and a change to it is picked up at once, without a call.
bool refreshZone();

// Watches and stamps another file in place of the system's zone file (the
// default again when empty); the zone itself is still read from the system's.
// The next refreshZone starts afresh, as at process start.
void setZoneFileForTests(const QByteArray& path);

// The system time zone, read again only after refreshZone saw a change or
// under a new TZ variable. Like refreshZone, main thread only.
QTimeZone zone();

// The instant at the local offset in force then: its date and time fields
// are local wall time, and reading or comparing them looks nothing up (a
// local-time QDateTime converts again at each compare).
QDateTime toLocal(qint64 msecs);
QDateTime toLocal(const QDateTime& instant);

// The local calendar date that contains the instant.
QDate date(qint64 msecs);

// The local wall-clock time of the instant, to the millisecond.
QTime time(qint64 msecs);

// The local offset from UTC in force at the instant, in seconds.
int offsetFromUtc(qint64 msecs);

// Start of the local calendar minute that contains the instant.
qint64 minuteStart(qint64 msecs);

// First instant of the local calendar day that contains the instant (not
// always midnight: some zones skip midnight when they change their offset).
qint64 dayStart(qint64 msecs);

// dayStart of a date as a fixed instant (invalid for an invalid date): a
// local-time QDateTime would look the zone up again at each compare.
QDateTime startOfDay(const QDate& date);

// The instant the local wall time date/hour:minute:second names. A time that
// occurs twice gives the first occurrence; a time that does not occur (a gap)
// gives the first existing instant after it. None when the fields name no
// valid time of day.
std::optional<qint64> resolve(const QDate& date, int hour, int minute, int second = 0);

} // namespace LocalCalendar

// Tells views that the local zone changed, so that what they show from their
// last time is read again at once rather than at their next minute.
class LocalZone : public QObject {
    Q_OBJECT
public:
    static LocalZone& shared();

signals:
    void changed();
};

} // namespace qv
