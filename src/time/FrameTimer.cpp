#include "time/FrameTimer.h"

#include "time/MainLoopWake.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv {

class FrameBeat : public QObject {
public:
    static FrameBeat& shared()
    {
        static FrameBeat* beat = new FrameBeat; // lives as long as the process; never torn down mid-frame
        return *beat;
    }

    qint64 now() const { return m_clock.elapsed(); }
    int interval() const { return running() ? m_interval : 0; }
    quint64 beats() const { return m_beats; }

    void add(FrameTimer* timer)
    {
        if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end())
            m_timers.push_back(timer);
        retime();
    }

    void remove(FrameTimer* timer)
    {
        m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), timer), m_timers.end());
        retime();
    }

    bool running() const { return m_running; }
    bool firedRiders() const { return m_firedRiders; }

    bool afterThisBeat(void (*done)())
    {
        if (!m_firing)
            return false;
        if (std::find(m_after.begin(), m_after.end(), done) == m_after.end())
            m_after.push_back(done);
        return true;
    }

private:
    FrameBeat()
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &FrameBeat::beat);
    }

    void retime()
    {
        int fastest = 0;
        for (const FrameTimer* t : m_timers)
            if (!t->m_rider)
                fastest = fastest ? std::min(fastest, t->m_interval) : t->m_interval;
        if (fastest == 0) {
            m_running = false;
            m_timer.stop();
            if (m_wake)
                m_wake->wakeAt(-1);
            // Riders go back to their own timers; one may start frames again.
            std::vector<QPointer<FrameTimer>> riders(m_timers.begin(), m_timers.end());
            m_timers.clear();
            for (const QPointer<FrameTimer>& rider : riders) {
                if (!rider)
                    continue;
                rider->m_active = false;
                emit rider->beatEnded();
            }
            return;
        }
        if (!running() || m_interval != fastest)
            run(fastest);
    }

    // Qt's coarse timers fall on whole boundaries of the monotonic clock
    // (the second, its half, its quarters...). A beat that divides half a
    // second is laid on those boundaries, so that such timers fire on its
    // wake-ups instead of between two beats: first to the next boundary,
    // then as a coarse timer, which keeps to its boundaries exactly.
    static bool alignable(int interval) { return interval >= 50 && 500 % interval == 0; }
    qint64 monotonicMs() const { return m_clock.msecsSinceReference() + m_clock.elapsed(); }

    // Where Qt's event loop is glib's, the beat wakes from it straight: a
    // frame skips Qt's timer list, the timer event and the application's
    // event filters, and each beat is laid at its time (no drift to mend).
    bool onMainLoop()
    {
        if (!m_wake) {
            const QCoreApplication* app = QCoreApplication::instance();
            const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
            if (!app || QThread::currentThread() != app->thread() || !loop || !loop->inherits("QEventDispatcherGlib"))
                return false;
            m_wake = std::make_unique<MainLoopWake>([](void* beat) { static_cast<FrameBeat*>(beat)->woken(); }, this);
        }
        return true;
    }

    // The next beat's time (monotonic microseconds): on the interval's
    // boundaries where it divides half a second, an interval after `from`
    // otherwise; never one already past (no burst to catch up).
    qint64 nextWake(qint64 from) const
    {
        const qint64 now = MainLoopWake::nowUs(), step = qint64(m_interval) * 1000;
        if (alignable(m_interval))
            return (now / step + 1) * step;
        return from + step > now ? from + step : now + step;
    }

    void woken()
    {
        // glib dispatches a source found ready in this turn even when an
        // event before it in the same turn stopped the last frames: such a
        // wake must not lay the next one (a beat with nothing to serve,
        // which a tick would then ride and be dropped by).
        if (!m_running)
            return;
        m_wakeAt = nextWake(m_wakeAt);
        m_wake->wakeAt(m_wakeAt);
        beat();
    }

    void run(int interval)
    {
        m_interval = interval;
        m_running = true;
        if (onMainLoop()) {
            m_timer.stop();
            m_wakeAt = nextWake(MainLoopWake::nowUs());
            m_wake->wakeAt(m_wakeAt);
            return;
        }
        m_lastBeat = 0;
        m_lateBefore = false;
        m_aligning = alignable(interval);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(m_aligning ? int(interval - monotonicMs() % interval) : interval);
    }

    void keepAligned()
    {
        if (m_aligning) {
            m_aligning = false;
            m_timer.stop();
            m_timer.setTimerType(Qt::CoarseTimer);
            m_timer.start(m_interval);
            return;
        }
        if (!alignable(m_interval))
            return;
        // Only a wake later than a whole beat moves a coarse timer off its
        // boundaries (it starts again from that wake): the beat after such a
        // one, if it is off them, lays the beat again.
        const qint64 at = monotonicMs();
        const bool check = m_lateBefore;
        m_lateBefore = m_lastBeat && at - m_lastBeat > m_interval * 7 / 4;
        m_lastBeat = at;
        const qint64 off = at % m_interval;
        if (check && off > m_interval / 4 && off < m_interval - 2)
            run(m_interval);
    }

    void beat()
    {
        ++m_beats;
        if (!m_firing && !m_wake)
            keepAligned();
        const qint64 t = now();
        const qint64 slack = m_interval / 2;
        // A timer may stop, start or be destroyed by another's frame. The
        // outer beat's list is kept between beats (no allocation on a beat).
        const bool outer = !m_firing;
        std::vector<QPointer<FrameTimer>> nested;
        std::vector<QPointer<FrameTimer>>& due = outer ? m_due : nested;
        due.clear();
        for (FrameTimer* timer : m_timers)
            if (timer->m_due <= t + slack)
                due.emplace_back(timer);
        m_firing = true;
        for (const QPointer<FrameTimer>& timer : due) {
            if (!timer || !timer->m_active || timer->m_due > t + slack)
                continue;
            timer->m_due += timer->m_interval;
            if (timer->m_due <= t)
                timer->m_due = t + timer->m_interval; // late: no burst of frames to catch up
            m_firedRiders |= timer->m_rider;
            emit timer->timeout();
        }
        if (!outer)
            return; // a beat inside a frame's own event loop: the outer one ends it
        due.clear();
        m_firing = false;
        // What the frames left to do together, once (outside a beat, so
        // that nothing is added meanwhile).
        for (void (*done)() : m_after)
            done();
        m_after.clear();
        m_firedRiders = false;
    }

    QElapsedTimer m_clock;
    QTimer m_timer; // where the loop is not glib's
    std::unique_ptr<MainLoopWake> m_wake;
    qint64 m_wakeAt = 0; // monotonic microseconds
    std::vector<FrameTimer*> m_timers;
    std::vector<void (*)()> m_after;
    std::vector<QPointer<FrameTimer>> m_due;
    bool m_running = false; // some frame timer (not a rider) wants the beat
    bool m_firing = false;
    bool m_firedRiders = false; // on the beat that runs now
    quint64 m_beats = 0;
    int m_interval = 0; // the beat's, whatever its timer's first wait
    bool m_aligning = false;
    qint64 m_lastBeat = 0; // monotonic milliseconds
    bool m_lateBefore = false;
};

FrameTimer::FrameTimer(QObject* parent)
    : QObject(parent)
{
}

FrameTimer::~FrameTimer() { stop(); }

void FrameTimer::start(int ms)
{
    m_interval = std::max(ms, 1);
    m_due = FrameBeat::shared().now() + m_interval;
    m_active = true;
    m_rider = false;
    FrameBeat::shared().add(this);
}

bool FrameTimer::ride(int ms)
{
    FrameBeat& beat = FrameBeat::shared();
    if (m_active && !m_rider)
        stop();
    if (!beat.running())
        return false;
    m_interval = std::max(ms, 1);
    m_due = beat.now() + m_interval;
    m_active = true;
    m_rider = true;
    beat.add(this);
    return m_active; // false when adding it ended the beat
}

int FrameTimer::remainingMs() const
{
    // A rider whose beat ended still knows when it was due.
    return m_active || m_rider ? int(std::max<qint64>(0, m_due - FrameBeat::shared().now())) : 0;
}

void FrameTimer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    FrameBeat::shared().remove(this);
}

int FrameTimer::beatInterval() { return FrameBeat::shared().interval(); }

quint64 FrameTimer::beats() { return FrameBeat::shared().beats(); }

bool FrameTimer::afterThisBeat(void (*done)()) { return FrameBeat::shared().afterThisBeat(done); }

bool FrameTimer::beatFiredRiders() { return FrameBeat::shared().firedRiders(); }

} // namespace qv
