#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Toolbox tile's options and the seeds scripted pictures set.
struct ToolboxOptions {
    static const WidgetOption& tools();     // stored names joined with ","; absent: the default list
    static const WidgetOption& awake();     // "15", "30", "60" (default), "120", "300", "inf"
    static const WidgetOption& display();   // "on" (default): keeping awake keeps the display on too
    static const WidgetOption& awakeSeed(); // "_awake": a demo film shows keeping awake as on
    static const WidgetOption& onSeed();    // "_on": the switches a demo film shows as on
    static const WidgetSchema& declared();
};

} // namespace qv
