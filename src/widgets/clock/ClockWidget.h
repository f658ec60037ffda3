#pragma once

#include "model/WidgetDefinition.h"

namespace qv {

// The "clock" kind: its catalogue metadata with the tile and settings views.
struct ClockWidget {
    ClockWidget() = delete;

    static const QString kind;
    // The catalogue's entry for the kind.
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
};

} // namespace qv
