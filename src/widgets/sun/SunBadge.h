#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "sun" kind: its colour, symbol.
WidgetBadge sunBadge();

} // namespace qv
