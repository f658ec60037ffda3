#pragma once

#include <QObject>
#include <QTimer>

namespace qv {

// A repeating coarse main-thread timer that counts how many of its kind run in
// the process, so that "nothing visible, nothing running" can be checked.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // Starts (or restarts) with the period in seconds; the first firing comes
    // one period later.
    void start(double seconds);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }
    Qt::TimerType timerType() const { return m_timer.timerType(); }

    // Clock timers running in this process.
    static int runningCount();

signals:
    void fired();

private:
    QTimer m_timer;
    bool m_counted = false;
};

} // namespace qv
