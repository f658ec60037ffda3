#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Mirror's two options, as its settings view writes them.
struct MirrorOptions {
    static const WidgetOption& shape();    // "circle" (default) or "card"
    static const WidgetOption& mirrored(); // "on" (default) or "off"
    static const WidgetSchema& declared();
};

} // namespace qv
