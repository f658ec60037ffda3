#pragma once

#include "model/WidgetOption.h"

#include <QList>

namespace qv {

// The stopwatch's two options, read by the tile on every pass.
struct StopwatchOptions {
    bool laps = true;         // "laps": "on" (default) or "off"
    bool centiseconds = true; // "centiseconds": "on" (default) or "off"

    static const WidgetOption& lapsOption();
    static const WidgetOption& centisecondsOption();
    static const QList<const WidgetOption*>& schema();

    static StopwatchOptions read(const WidgetInstance* instance);
};

} // namespace qv
