#pragma once

#include <QDateTime>
#include <QSizeF>

namespace qv {

// The stacking demonstration as numbers: where one frame at time t stands in
// its cycle. Pure; the view and the loop's timeline both read it, so the
// picture and the frames it asks for always agree.
struct StackDemoPhase {
    static constexpr double loopPeriod = 8;     // seconds, in the stacks pane
    static constexpr double stillPhase = 0.72;  // reduce motion: merged, second member
    static constexpr QSizeF tile{204, 96};      // a wide tile
    static constexpr double gap = 26;
    static constexpr int memberCount = 3;

    double p = 0;      // phase in the cycle, 0…1
    double drag = 0;   // d: the weather tile slides onto the clock
    double merge = 0;  // m: the two become one slot
    double pointer = 0; // f: the pointer fades in
    int index = 0;     // the member on show
    double press = 0;  // the pulse on the next arrow
    double ripple = 0; // w = m × press

    static StackDemoPhase at(double t, double period, bool reduceMotion);
    // The canvas before and after scaling: 434 × 122 points times `scale`.
    static QSizeF canvas(double scale);
    // Seconds since 1 January 2001 UTC, the time base of every demonstration.
    static double referenceSeconds(const QDateTime& date);
    // Whether the loop publishes frames at this wall time: the drag and merge
    // and the two press windows, with a little to spare.
    static bool moving(double seconds);

    bool controlsShown() const { return merge > 0.5; }
};

} // namespace qv
