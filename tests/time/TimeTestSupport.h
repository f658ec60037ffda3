#pragma once

#include "time/PacedClock.h"
#include "time/SnapshotClock.h"
#include "support/ScopedZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <ctime>
#include <ostream>

inline void PrintTo(const QDateTime& t, std::ostream* os)
{
    *os << t.toString(Qt::ISODateWithMs).toStdString();
}

namespace qv::test {

// A hand-set wall clock for the application clock and paced clocks; also
// clears the pinned time. Everything is restored on destruction.
class FakeClock {
public:
    explicit FakeClock(const QDateTime& start = QDateTime::fromMSecsSinceEpoch(1780000000000LL))
        : m_now(start)
    {
        SnapshotClock::setPinned(std::nullopt);
        SnapshotClock::setSystemSource([this] { return m_now; });
        PacedClock::setTimeSource([this] { return m_now; });
    }
    ~FakeClock()
    {
        SnapshotClock::setSystemSource({});
        PacedClock::setTimeSource({});
        SnapshotClock::setPinned(std::nullopt);
    }
    QDateTime now() const { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advance(double seconds) { m_now = m_now.addMSecs(qint64(seconds * 1000)); }

private:
    QDateTime m_now;
};

// A local date-time "yyyy-MM-dd hh:mm:ss.zzz" (milliseconds optional) in the
// current zone, or an ISO instant ending in "Z" where the wall time is ambiguous.
inline QDateTime local(const QString& text)
{
    if (text.endsWith(u'Z'))
        return QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
    const qsizetype dot = text.indexOf(u'.');
    QDateTime t = QDateTime::fromString(text.left(dot), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (dot >= 0)
        t = t.addMSecs(qRound(text.mid(dot).toDouble() * 1000));
    return t;
}

} // namespace qv::test
