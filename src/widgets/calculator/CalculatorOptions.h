#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The calculator's one option and the seed a scripted picture types.
struct CalculatorOptions {
    static const WidgetOption& tape();     // "on" (default) or "off"; anything but "on" hides the tape
    static const WidgetOption& keysSeed(); // "_keys": keys typed into a new engine ("7×6=")
    static const WidgetSchema& declared();
};

} // namespace qv
