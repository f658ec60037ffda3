#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "simpleclock" kind: a large text clock in one of fifteen styles.
struct SimpleClockWidget {
    SimpleClockWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

} // namespace qv
