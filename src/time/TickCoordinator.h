#pragma once

#include "ClockTimer.h"
#include "MinuteWatchdog.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace qv {

class AppSettings;
class Cadence;

// The one application clock. While the desktop shows panels or a settings
// preview is on screen, it publishes the time at its interval (1 s, 2 s in
// the saver energy mode) and feeds Cadence; otherwise no timer exists.
// Main thread only.
class TickCoordinator : public QObject {
    Q_OBJECT
public:
    // A clock that feeds the process-wide Cadence.
    explicit TickCoordinator(QObject* parent = nullptr);
    // A clock that feeds the given Cadence (tests, capture tools).
    explicit TickCoordinator(Cadence& cadence, QObject* parent = nullptr);

    // The time of the last tick or start, in UTC; the pinned time before the first.
    QDateTime now() const { return m_now; }
    bool isActive() const { return m_active; }
    double interval() const { return m_interval; }
    bool desktopActive() const { return m_desktopActive; }
    bool previewActive() const { return m_previewActive; }

    // Sets the period in seconds; restarts the running timer with it. An
    // undefined value is ignored, anything below one second is raised to 1 s.
    void setInterval(double seconds);
    // Keeps the interval at the tick period of the energy mode in force: now,
    // and whenever the mode, the automatic saver or the power state changes.
    void followEnergyMode(const AppSettings& settings);

    // The desktop shows at least one widget panel.
    void setActive(bool active);
    // The settings window, with its widget previews, is on screen.
    void setPreviewActive(bool active);

    // Sets the preview flag of `ticker` (the fallback clock when null) while
    // `view` is shown, and clears it when the view is hidden or destroyed.
    // For the settings window's root.
    static void previewWhileShown(QObject* view, TickCoordinator* ticker);

    // Calls `receiver` with the current time at once, then with each new one,
    // for as long as `context` lives.
    QMetaObject::Connection subscribe(QObject* context, std::function<void(const QDateTime&)> receiver) const;

    // What one firing of the timer does: publish the system time, then advance
    // Cadence. Tests and benchmarks drive the clock through it.
    void fire();

    const ClockTimer& timer() const { return m_timer; }
    const MinuteWatchdog& watchdog() const { return m_watchdog; }
    MinuteWatchdog& watchdog() { return m_watchdog; }

    // The environment's clock when there is one, else the detached fallback.
    static TickCoordinator& orDetached(TickCoordinator* ticker);

signals:
    void nowChanged(const QDateTime& now);
    void activeChanged(bool active);

private:
    void reconcile();
    void start();
    void publish(const QDateTime& date);
    void restartAfterMissedMinute();

    Cadence& m_cadence;
    QDateTime m_now;
    bool m_active = false;
    ClockTimer m_timer;
    MinuteWatchdog m_watchdog;
    double m_interval = 1.0;
    bool m_desktopActive = false;
    bool m_previewActive = false;
};

// The fallback clock of views that find none in their environment. It ticks
// only if one of them sets its flags.
namespace DetachedTicker {
TickCoordinator& shared();
}

} // namespace qv
