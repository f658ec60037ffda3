#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The battery tile's options; its tile and settings view read them here.
struct BatteryOptions {
    static const WidgetOption& style();     // "style": "devices" (default), "ring", "liquid", "combo"
    static const WidgetOption& animate();   // "animate": "on" (default) or "off"
    static const WidgetOption& colorMode(); // "colorMode": "dynamic" (default) or "theme"
    static const WidgetSchema& declared();
};

} // namespace qv
