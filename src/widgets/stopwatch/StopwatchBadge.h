#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "stopwatch" kind: its colour, symbol and miniature art.
WidgetBadge stopwatchBadge();

} // namespace qv
