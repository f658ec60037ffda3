#pragma once

#include "time/Cadence.h"
#include "time/SnapshotClock.h"

#include <QDateTime>

namespace qv::test {

// Runs the test at a fixed wall-clock moment: the system clock and the
// process's minute clock both read it. The minute clock alone would keep the
// real minute an earlier test left it on, and a minute view shows the later
// of the two, so a test fixed at midday would see the real time of day.
// Afterwards the system clock is real again and the minute clock takes the
// real minute.
class ScopedSystemTime {
public:
    explicit ScopedSystemTime(const QDateTime& at)
    {
        SnapshotClock::setSystemSource([at] { return at; });
        emit Cadence::shared().minutes(at);
    }
    ~ScopedSystemTime()
    {
        SnapshotClock::setSystemSource({});
        emit Cadence::shared().minutes(QDateTime::currentDateTime());
    }
    ScopedSystemTime(const ScopedSystemTime&) = delete;
    ScopedSystemTime& operator=(const ScopedSystemTime&) = delete;
};

} // namespace qv::test
