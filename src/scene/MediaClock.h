#pragma once

#include <optional>

namespace qv {

// Monotonic seconds that every layer tree of the process counts from.
// Tests pin it to step through animations without waiting.
class MediaClock {
public:
    static double now();
    static void setOverride(std::optional<double> seconds);
    static std::optional<double> override();
};

} // namespace qv
