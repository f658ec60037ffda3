#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "widgets/calculator/CalculatorEngine.h"

namespace qv {

// The "calculator" kind: a pocket calculator with a display, twenty keys and,
// on the two larger sizes, a tape of the last results. The calculation lives
// in the tile alone and is never saved.
struct CalculatorWidget {
    CalculatorWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    using Engine = CalculatorEngine;
    using Key = CalculatorKey;
    using Op = CalculatorOp;
};

} // namespace qv
