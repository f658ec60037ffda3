#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "worldclock" kind: its colour, symbol and miniature art.
WidgetBadge worldclockBadge();

} // namespace qv
