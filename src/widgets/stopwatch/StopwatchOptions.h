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
    // The run state and lap book the tile keeps, and the run a picture shows.
    static const WidgetOption& anchor();         // "swAnchor": when the running stretch began
    static const WidgetOption& accumulated();    // "swAcc": the seconds of the stretches before
    static const WidgetOption& lapTimes();       // "swLaps": the laps' times, comma-separated
    static const WidgetOption& dropped();        // "swDropped": the laps removed
    static const WidgetOption& lapBook();        // "swLapBook": the laps' notes as JSON
    static const WidgetOption& lapBookUnreadable(); // "swLapBookUnreadable": a book that could not be read
    static const WidgetOption& run();            // "_run": a picture shows the watch running
    static const WidgetOption& elapsed();        // "_elapsed": the seconds a picture shows
    // Every option the kind reads, as it installs them with its traits.
    static const WidgetSchema& declared();

    static StopwatchOptions read(const WidgetInstance* instance);
};

} // namespace qv
