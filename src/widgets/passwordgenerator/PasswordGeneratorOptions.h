#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Password Generator's stored defaults (the tile never writes them) and
// the seeds scripted films set.
struct PasswordGeneratorOptions {
    static const WidgetOption& length();     // "length": 8…32, 18 by default
    static const WidgetOption& digits();     // "digits": "true" includes them
    static const WidgetOption& symbols();    // "symbols": "true" includes them
    static const WidgetOption& passwordSeed(); // "_pw": which sample password a film shows
    static const WidgetOption& copiedSeed(); // "_copied": the copied state shown
    static const WidgetOption& pressSeed();  // "_press": "generate" or "copy" drawn pressed
    static const WidgetSchema& declared();
};

} // namespace qv
