#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Text Compare options and the seeds a scripted film sets.
struct TextDiffOptions {
    static const WidgetOption& show();        // "all" (default) or "changes"
    static const WidgetOption& ignoreCase();  // "case": "compare" (default) or "ignore"
    static const WidgetOption& ignoreSpaces(); // "trim": "compare" (default) or "ignore"
    static const WidgetOption& emptySeed();   // "_empty": both sides empty
    static const WidgetOption& typedSeed();   // "_typed": text typed after the sample's first line
    static const WidgetOption& offsetSeed();  // "_offset": the result list's first row
    static const WidgetOption& pressSeed();   // "_press": the control a film presses ("lastTwo")
    static const WidgetSchema& declared();
};

} // namespace qv
