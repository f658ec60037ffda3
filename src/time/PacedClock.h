#pragma once

#include "ClockTimer.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace qv {

// What the content of a paced timeline receives.
struct PacedContext {
    QDateTime date;
    friend bool operator==(const PacedContext&, const PacedContext&) = default;
};

// A view's own frame timer, at most 120 frames a second, running only while
// the view is on screen and not paused. An optional `moving` test lets it stop
// publishing frames while nothing moves, without giving up its timer.
// Main thread only.
class PacedClock : public QObject {
    Q_OBJECT
public:
    using Moving = std::function<bool(const QDateTime&)>;

    static constexpr double minimumInterval = 1.0 / 120.0;
    static constexpr double retimeTolerance = 0.0001;

    explicit PacedClock(QObject* parent = nullptr);

    // Time of the last published frame.
    QDateTime now() const { return m_now; }
    // Period of the running timer; 0 while none runs.
    double interval() const { return m_interval; }
    bool isRunning() const { return m_timer.isRunning(); }

    void setMoving(Moving moving) { m_moving = std::move(moving); }

    // Starts, retimes or stops the clock. Periods below 1/120 s, and undefined
    // ones, run at 1/120 s; a period within 0.0001 s of the running one keeps
    // the running timer and its phase.
    void run(double every, bool paused);
    void stop();

    // What one firing of the timer does. Tests drive the clock through it.
    void fire();

    const ClockTimer& timer() const { return m_timer; }

    // The wall clock frames read; tests replace it. Empty restores the real one.
    static void setTimeSource(std::function<QDateTime()> source);

signals:
    void nowChanged(const QDateTime& now);

private:
    void publish(const QDateTime& date);

    QDateTime m_now;
    ClockTimer m_timer;
    double m_interval = 0;
    Moving m_moving;
    bool m_wasMoving = true;
};

} // namespace qv
