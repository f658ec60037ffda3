#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The speed test tile's options: its schedule and the demo seed of its phase.
struct SpeedTestOptions {
    static const WidgetOption& schedule(); // "schedule": "off", "hourly", "6h", "daily"
    static const WidgetOption& phase();    // "_phase": the phase a scripted demo shows
    static const WidgetSchema& declared();
};

} // namespace qv
