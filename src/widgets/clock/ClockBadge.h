#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "clock" kind: its colour, symbol and miniature art.
WidgetBadge clockBadge();

} // namespace qv
