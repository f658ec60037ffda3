#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "flipclock" kind: hours, minutes and seconds on split-flap cards.
struct FlipClockWidget {
    FlipClockWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

} // namespace qv
