#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The world clock's options: its cities, time format, seconds, and the shift a
// picture shows. Its tile and settings view read them here.
struct WorldClockOptions {
    static const WidgetOption& zones();   // "zones": the cities' zone ids, comma-separated
    static const WidgetOption& format();  // "format": "24h" (default) or "12h"
    static const WidgetOption& seconds(); // "seconds": "show" (default) or "hide"
    static const WidgetOption& zone();    // "zone": a zone id, the copy's label
    static const WidgetOption& shift();   // "_shift": the hours a picture moves the clocks by
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
