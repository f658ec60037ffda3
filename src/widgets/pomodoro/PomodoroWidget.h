#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "pomodoro" kind: its catalogue metadata, its traits, and the tile and
// settings views.
struct PomodoroWidget {
    PomodoroWidget() = delete;

    static const QString kind;
    // The catalogue's entry for the kind.
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    // Copies told apart by their content keys.
    static WidgetTraits traits();
};

} // namespace qv
