#pragma once

#include <QObject>

namespace qv {

// A repeating timer for frames drawn faster than once a second. Every frame
// timer of the process is served by one shared beat at the fastest interval
// asked for, so a view at 60 fps and another at 30 fps draw on the same
// wake-ups instead of waking the process apart. A beat that divides half a
// second lies on the whole, half and quarter seconds where Qt's coarse
// timers fall, so those fire on its wake-ups too. A timer fires on the first
// beat within half a beat of its due time. Main thread only.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    explicit FrameTimer(QObject* parent = nullptr);
    ~FrameTimer() override;

    // Starts (or restarts) with the interval in milliseconds (at least 1);
    // the first firing comes about one interval later.
    void start(int ms);
    // Starts as a rider of the beat that other frame timers run: fired on its
    // beats like a frame timer, but never setting the beat's pace or keeping
    // it going. When the beat stops, the rider stops and says so with
    // `beatEnded`. A timer of a second or more rides so that it shares the
    // frames' wake-ups instead of waking the process between two of them.
    // False (and not started) when no beat runs.
    bool ride(int ms);
    bool isRiding() const { return m_active && m_rider; }
    // Milliseconds until the next firing (0 when due or stopped).
    int remainingMs() const;
    void stop();
    bool isActive() const { return m_active; }
    int interval() const { return m_interval; }

    // The shared beat's interval in milliseconds, 0 while no frame timer runs.
    static int beatInterval();
    // The beats so far: timers fired on one beat share one wake-up.
    static quint64 beats();
    // While a beat fires its timers: runs `done` once after the last of them
    // (work their frames share, such as one write to the window system) and
    // says true; false, with nothing kept, outside a beat.
    static bool afterThisBeat(void (*done)());
    // While a beat runs what its frames left to do: whether it fired a rider
    // too (a tick of a second or more, after which Qt mostly repaints
    // something in this turn of the event loop).
    static bool beatFiredRiders();

signals:
    void timeout();
    void beatEnded();

private:
    friend class FrameBeat;
    bool m_active = false;
    bool m_rider = false;
    int m_interval = 0;
    qint64 m_due = 0;
};

} // namespace qv
