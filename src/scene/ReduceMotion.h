#pragma once

#include <optional>

namespace qv {

// Whether the user asked for less motion. Linux desktops have no single
// switch; QVX_REDUCE_MOTION=1 turns it on, and hosts may set it in-process.
class ReduceMotion {
public:
    static bool enabled();
    static void setOverride(std::optional<bool> value);
};

} // namespace qv
