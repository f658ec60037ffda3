#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "timer" kind: its catalogue metadata, its traits, and the tile and
// settings views.
struct TimerWidget {
    TimerWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

} // namespace qv
