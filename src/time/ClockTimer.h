#pragma once

#include "FrameTimer.h"

#include <QObject>
#include <QTimer>

namespace qv {

// A repeating main-thread timer that counts how many of its kind run in the
// process, so that "nothing visible, nothing running" can be checked. Periods
// of a second or more are coarse; shorter ones are frames, served by the
// shared frame beat (FrameTimer). While frames run, a period of a second or
// more rides their beat (from its next firing on), so a ticking tile and a
// sweeping one wake the process together.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // Starts (or restarts) with the period in seconds; the first firing comes
    // one period later.
    void start(double seconds);
    void stop();
    bool isRunning() const { return m_timer.isActive() || m_frames.isActive(); }
    int intervalMs() const { return m_frames.isActive() ? m_frames.interval() : m_period ? m_period : m_timer.interval(); }
    Qt::TimerType timerType() const
    {
        return m_frames.isActive() && !m_frames.isRiding() ? Qt::PreciseTimer : m_timer.timerType();
    }

    // Clock timers running in this process.
    static int runningCount();

signals:
    void fired();

private:
    void coarseFired();
    void beatEnded();

    QTimer m_timer;
    int m_period = 0;
    FrameTimer m_frames;
    bool m_counted = false;
};

} // namespace qv
