#pragma once

#include <optional>

namespace qv {

// The time of one animated view: stops while paused, advances at most one
// second per reading, and reads the pinned picture time in captures.
class SceneClock {
public:
    // Scenes start part way into their loops, so a new view does not open on every loop's first frame.
    explicit SceneClock(double accumulated = 0)
        : m_accumulated(accumulated)
    {
    }

    double time(double now, bool paused);

    double accumulated() const { return m_accumulated; }

    // When set, every clock in the process reads this time (captures and films).
    static std::optional<double> snapshotTime();
    static void setSnapshotTime(std::optional<double> time);

private:
    double m_accumulated = 0;
    std::optional<double> m_lastWall;
};

} // namespace qv
