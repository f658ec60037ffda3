#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Bluetooth Devices tile's options and the seeds scripted pictures set.
struct BTDevicesOptions {
    static const WidgetOption& colorMode();        // "dynamic" (default) or "theme"
    static const WidgetOption& sort();             // "recent" (default) or "battery"
    static const WidgetOption& showDisconnected(); // "on" (default) or "off"
    static const WidgetOption& soundOutput();      // "on" (default) or "off"
    static const WidgetOption& hoverSeed();        // "_hover": a row drawn as pointed at
    static const WidgetOption& connectingSeed();   // "_connecting": a button drawn connecting
    static const WidgetOption& connectedSeed();    // "_connected": a sample drawn connected at 45 %
    static const WidgetSchema& declared();
};

} // namespace qv
