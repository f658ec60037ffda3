#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Disks tile's options: which volumes it lists, and the seeds a played
// demo sets.
struct DiskOptions {
    static const WidgetOption& show();    // "show": "all" (default) or "startup"; any other text lists all
    static const WidgetOption& ejected(); // "_ejected": a played demo's volume taken away
    static const WidgetOption& hover();   // "_hover": a played demo's row under the pointer
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
