#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "clock" kind: its catalogue metadata, its traits, and the tile and
// settings views.
struct ClockWidget {
    ClockWidget() = delete;

    static const QString kind;
    // The catalogue's entry for the kind.
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    // Shown over the locked screen; copies told apart by their time zone.
    static WidgetTraits traits();
};

} // namespace qv
