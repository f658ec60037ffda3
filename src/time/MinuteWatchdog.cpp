#include "MinuteWatchdog.h"

#include "LocalCalendar.h"
#include "SnapshotClock.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

Q_DECLARE_LOGGING_CATEGORY(lcTick)

namespace qv {

namespace {
std::function<qint64()>& monotonicSource()
{
    static std::function<qint64()> source;
    return source;
}

// Wall and monotonic time may part by this much between two ticks before
// it counts as a jump of the wall clock (set by hand, or a sleep the
// monotonic clock does not count).
constexpr qint64 kJumpMs = 2000;

QString minuteText(qint64 minuteStart)
{
    return LocalCalendar::toLocal(minuteStart).toString(QStringLiteral("HH:mm"));
}

qint64 seconds(qint64 ms) { return (ms + 500) / 1000; }
} // namespace

MinuteWatchdog::MinuteWatchdog(std::function<void()> restart, QObject* parent)
    : QObject(parent)
    , m_restart(std::move(restart))
{
    // Whole seconds are enough, and wake with the clock's own whole-second ticks.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MinuteWatchdog::check);
}

void MinuteWatchdog::setMonotonicSource(std::function<qint64()> source) { monotonicSource() = std::move(source); }

qint64 MinuteWatchdog::monotonicMs() const
{
    if (monotonicSource())
        return monotonicSource()();
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

void MinuteWatchdog::started()
{
    m_watching = true;
    m_deferred = false;
    m_reported.reset();
    m_lastWall = SnapshotClock::systemNow().toMSecsSinceEpoch();
    m_lastMinute = LocalCalendar::minuteStart(m_lastWall);
    m_lastMono = monotonicMs();
    arm();
}

void MinuteWatchdog::stop()
{
    m_watching = false;
    m_timer.stop();
}

void MinuteWatchdog::ticked(const QDateTime& date)
{
    if (!m_watching)
        return;
    const qint64 wall = date.toMSecsSinceEpoch();
    const qint64 mono = monotonicMs();
    const bool jumped = std::abs((wall - m_lastWall) - (mono - m_lastMono)) > kJumpMs;
    m_lastWall = wall;
    m_lastMono = mono;
    const qint64 minute = LocalCalendar::minuteStart(wall);
    if (minute == m_lastMinute)
        return;
    m_lastMinute = minute;
    m_deferred = false;
    const qint64 late = wall - minute;
    if (!jumped && late > graceMs && m_reported != minute)
        qCWarning(lcTick, "minute tick late: %s came %lld s late", qPrintable(minuteText(minute)),
                  static_cast<long long>(seconds(late)));
    m_reported.reset();
    arm();
}

void MinuteWatchdog::arm()
{
    // Due `grace` after the next boundary, by the wall clock as it reads now.
    const qint64 wall = SnapshotClock::systemNow().toMSecsSinceEpoch();
    const qint64 next = LocalCalendar::minuteStart(m_lastMinute + 60'500) + graceMs;
    m_timer.start(int(std::clamp<qint64>(next - wall, 1000, 60'000 + graceMs)));
    m_dueMono = monotonicMs() + m_timer.interval();
}

void MinuteWatchdog::check()
{
    if (!m_watching)
        return;
    const qint64 wall = SnapshotClock::systemNow().toMSecsSinceEpoch();
    const qint64 minute = LocalCalendar::minuteStart(wall);
    const qint64 missing = wall - minute;
    if (minute == m_lastMinute || missing < graceMs) {
        // Delivered, or not yet due (a timer early, a clock set back): look again.
        arm();
        return;
    }
    // The wall clock jumped since the last tick (a wake, a clock set by hand):
    // the next tick, a second away, delivers the minute and is no late one.
    const qint64 mono = monotonicMs();
    const bool jumped = std::abs((wall - m_lastWall) - (mono - m_lastMono)) > kJumpMs;
    if (jumped && mono - m_lastMono < graceMs) {
        arm();
        return;
    }
    // Woken late itself: the whole process stood still (stopped, or a busy
    // main thread), and the clock's own tick may be waiting in this turn.
    if (!m_deferred && mono - m_dueMono > 1000) {
        m_deferred = true;
        m_timer.start(1500);
        m_dueMono = mono + 1500;
        return;
    }
    m_deferred = false;
    m_reported = minute;
    qCWarning(lcTick, "minute tick late: %s not delivered after %lld s; clock restarted",
              qPrintable(minuteText(minute)), static_cast<long long>(seconds(missing)));
    if (m_restart)
        m_restart();
    if (m_watching && m_lastMinute != minute) {
        // The restart delivered nothing: watch the next minute all the same.
        m_lastMinute = minute;
        arm();
    }
}

} // namespace qv
