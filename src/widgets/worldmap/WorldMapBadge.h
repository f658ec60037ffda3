#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "worldmap" kind: its colour, symbol.
WidgetBadge worldmapBadge();

} // namespace qv
