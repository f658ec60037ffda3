#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The countdown's options: its name, the date it counts down to and when that
// date was set. Its tile and settings view read them here.
struct CountdownOptions {
    static const WidgetOption& title();   // "title": the name shown
    static const WidgetOption& target();  // "target": the date counted down to (ISO 8601)
    static const WidgetOption& created(); // "created": when the date was set (ISO 8601)

    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
