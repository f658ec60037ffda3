#pragma once

#include <cstdint>

namespace qv {

// A wake-up laid on the thread's glib main loop at a time of the monotonic
// clock: its callback runs straight from the loop's dispatch, not through
// Qt's timer list, a timer event and the application's event filters. Only
// for a thread whose Qt event dispatcher runs that glib loop.
class MainLoopWake {
public:
    MainLoopWake(void (*fire)(void*), void* closure);
    ~MainLoopWake();
    MainLoopWake(const MainLoopWake&) = delete;
    MainLoopWake& operator=(const MainLoopWake&) = delete;

    // The loop's clock, in microseconds (CLOCK_MONOTONIC, as Qt's timers).
    static int64_t nowUs();
    // Fires once at `us` (or on the next turn of the loop when that is past);
    // a negative time stops it. The callback may lay the next wake.
    void wakeAt(int64_t us);
    bool isActive() const;

    struct Source; // the loop's record of it, defined with the loop's types

private:
    Source* m_source = nullptr;
};

} // namespace qv
