#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "flipclock" kind: its colour, symbol and miniature art.
WidgetBadge flipclockBadge();

} // namespace qv
