#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "simpleclock" kind: its colour, symbol and miniature art.
WidgetBadge simpleclockBadge();

} // namespace qv
