#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The network tile's options: the interface counted, the unit, the address
// and the chart's demo readout. Its tile and settings view read them here.
struct NetworkOptions {
    static const WidgetOption& interface(); // "interface": "all" or a kernel interface name
    static const WidgetOption& unit();      // "unit": "bytes" or "bits"
    static const WidgetOption& ip();        // "ip": "show" or "hide"
    static const WidgetOption& hoverAgo();  // "_hoverAgo": the readout's steps back in pictures
    static const WidgetSchema& declared();
};

} // namespace qv
