#pragma once

#include <cmath>
#include <optional>

class QWheelEvent;

namespace qv {

// Turns scroll input over a stacked tile into single steps: at most one step
// per trackpad gesture, at most one per 0.35 s of wheel notches.
struct StackScrollGesture {
    // One scroll event as the gesture sees it.
    struct Event {
        double deltaX = 0;
        double deltaY = 0;
        // A trackpad-like device reports a gesture phase; a classic wheel does not.
        bool hasPhase = false;
        bool began = false;
        bool ended = false;
        bool cancelled = false;
        bool momentum = false;
        // Seconds on any monotonic clock.
        double time = 0;
    };

    static constexpr double trackpadThreshold = 24;
    static constexpr double wheelInterval = 0.35;
    // X11 rarely reports phases: a precise event after this much quiet starts a new gesture.
    static constexpr double impliedGestureGap = 0.25;

    double accumulated = 0;
    bool fired = false;
    double lastWheel = -INFINITY;
    double lastPrecise = -INFINITY;

    // +1 (next), -1 (previous) or nothing.
    std::optional<int> step(const Event& event);

    // The event for a Qt wheel event at `time`. Precise (pixel) deltas and any
    // reported phase count as a trackpad; when Qt reports no phase for pixel
    // deltas, a pause of impliedGestureGap begins a new gesture. Angle deltas
    // count in notches of 120.
    Event eventFor(const QWheelEvent& wheel, double time);
};

} // namespace qv
