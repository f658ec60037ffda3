#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The clipboard keeps no options; scripted pictures set two seeds.
struct ClipboardOptions {
    static const WidgetOption& topSeed();    // "_top": the sample moved to the front (0...3)
    static const WidgetOption& copiedSeed(); // "_copied": the sample drawn with the copied mark (0...3)
    static const WidgetSchema& declared();
};

} // namespace qv
