#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Temperature tile's options, read by its tile and its settings view.
struct SensorsOptions {
    static const WidgetOption& unit(); // "unit": "auto" (default), "celsius", "fahrenheit"
    static const WidgetOption& fans(); // "fans": "show" (default) or "hide"; the large tile's fan line
    static const WidgetSchema& declared();
};

} // namespace qv
