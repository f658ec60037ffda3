#pragma once

#include "model/WidgetOption.h"

#include <QList>

namespace qv {

// The day progress's two choices, declared once for the tile and its settings
// view. The hours of "My hours" ("start", "end") are pickers, read by the model.
struct DayProgressOptions {
    static const WidgetOption& span();    // "span": "day" (default) or "custom"
    static const WidgetOption& palette(); // "palette": "sky" (default) or "theme"
    static const QList<const WidgetOption*>& schema();
    static const WidgetOption& start();  // "start": the first hour of "My hours", 0 to 23, 9 by default
    static const WidgetOption& end();    // "end": the hour they end, 0 to 24, 17 by default
    static const WidgetOption& atHour(); // "atHour": the hour of the day a picture shows
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
