#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

// Watches that a running clock delivers every minute, from its own coarse
// timer (never the tick's timer or the frame beat). A minute delivered more
// than `grace` after its boundary is logged once as late; one still missing
// `grace` after its boundary is logged and handed to `restart`. A jump of the
// wall clock against the monotonic one (a clock set by hand, a wake from
// sleep) makes no minute late. Main thread only.
class MinuteWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 graceMs = 5000;

    explicit MinuteWatchdog(std::function<void()> restart, QObject* parent = nullptr);

    // The clock started (or restarted): the current minute of the wall clock
    // (not a pinned time a start may publish) counts as delivered.
    void started();
    // The clock published a tick with this date.
    void ticked(const QDateTime& date);
    // The clock stopped: nothing is watched, nothing logged.
    void stop();
    bool isWatching() const { return m_watching; }

    // What the watchdog's own timer does when it fires. Tests call it.
    void check();
    // Milliseconds until the next check; -1 while not watching.
    int nextCheckMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

    // The monotonic clock the watchdog compares with the wall (tests replace
    // it; empty restores the real one).
    static void setMonotonicSource(std::function<qint64()> source);

private:
    void arm();
    qint64 monotonicMs() const;

    std::function<void()> m_restart;
    QTimer m_timer;
    bool m_watching = false;
    // The minute last delivered (its start, ms since the epoch).
    qint64 m_lastMinute = 0;
    // The last tick, on the wall and on the monotonic clock.
    qint64 m_lastWall = 0;
    qint64 m_lastMono = 0;
    // When the check was due, on the monotonic clock.
    qint64 m_dueMono = 0;
    // A check that came late itself: the whole process stood still, so the
    // clock gets one more turn before it is called stopped.
    bool m_deferred = false;
    // The minute whose miss was reported: its late delivery is no new line.
    std::optional<qint64> m_reported;
};

} // namespace qv
