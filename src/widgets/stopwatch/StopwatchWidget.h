#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "stopwatch" kind: its catalogue metadata, its traits, and the tile and
// settings views.
struct StopwatchWidget {
    StopwatchWidget() = delete;

    static const QString kind;
    // The catalogue's entry for the kind.
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    // Copies told apart by their content keys.
    static WidgetTraits traits();
};

} // namespace qv
