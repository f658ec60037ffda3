#pragma once

#include <QDateTime>
#include <QObject>
#include <optional>

namespace qv {

// Turns the application clock's ticks into coarser boundaries: every two
// seconds, every new local minute and every new local day. Each signal carries
// the date of the tick that crossed the boundary. On a tick that crosses
// several, they are emitted in that order, synchronously. Main thread only.
class Cadence : public QObject {
    Q_OBJECT
public:
    explicit Cadence(QObject* parent = nullptr);

    // The process-wide instance every running clock feeds.
    static Cadence& shared();

    // Remembers the minute and the day of `date` without emitting anything.
    void seed(const QDateTime& date);
    // Emits on the boundaries crossed since the last tick.
    void advance(const QDateTime& date);
    // Forgets what was seen, as at process start.
    void reset();

    static constexpr qint64 twoSecondThresholdMs = 1500;

signals:
    void twoSeconds(const QDateTime& date);
    void minutes(const QDateTime& date);
    void days(const QDateTime& date);

private:
    // Instants in milliseconds since the epoch: a zone change must not move them.
    std::optional<qint64> m_lastTwoSeconds;
    std::optional<qint64> m_lastMinute;
    std::optional<qint64> m_lastDay;
    // The local offset at the last tick: with the minute, it tells the day is unchanged.
    std::optional<int> m_lastOffset;
};

} // namespace qv
