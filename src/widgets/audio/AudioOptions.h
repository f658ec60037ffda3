#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Audio tile has no options of its own: only the seeds pictures set.
struct AudioOptions {
    static const WidgetOption& outputSeed(); // "_output": the uid of the current output
    static const WidgetOption& volumeSeed(); // "_volume": the volume in percent, a whole number
    static const WidgetOption& mutedSeed();  // "_muted": muted when not empty
    static const WidgetSchema& declared();
};

} // namespace qv
