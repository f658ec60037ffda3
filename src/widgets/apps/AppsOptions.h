#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The "apps" settings keys, declared once.
struct AppsOptions {
    static const WidgetOption& apps();     // "apps": .desktop paths joined by line feeds
    static const WidgetOption& style();    // "style": grid, dock, list, tiles
    static const WidgetOption& iconSize(); // "iconSize": s, m, auto, l
    static const WidgetOption& labels();   // "labels": show, hide
    static const WidgetOption& running();  // "running": show, hide
    static const WidgetOption& runningSeed(); // "_running": demo positions
    static const WidgetSchema& declared();
};

} // namespace qv
