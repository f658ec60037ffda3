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
};

} // namespace qv
