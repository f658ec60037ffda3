#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "system" kind: this computer's processor, GPU, memory and disk load.
struct SystemWidget {
    SystemWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

} // namespace qv
