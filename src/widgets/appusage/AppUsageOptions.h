#pragma once

#include "model/WidgetOption.h"

namespace qv {

// App Time's options; any value outside the listed ones reads as the default.
struct AppUsageOptions {
    static const WidgetOption& range();     // "24h" (default), "today", "7d"
    static const WidgetOption& group();     // "apps" (default), "categories"
    static const WidgetOption& goal();      // "off" (default), "focus", "limit"
    static const WidgetOption& goalHours(); // "1", "2" (default), "3", "4", "6", "8"
    static const WidgetOption& every();     // "10", "30" (default), "60": minutes between reloads
    static const WidgetSchema& declared();
};

} // namespace qv
