#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Activity tile's one option: whether it lists the busiest programs.
struct ActivityOptions {
    static const WidgetOption& processes(); // "processes": "on" (default) or "off"; any other text hides the list
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
