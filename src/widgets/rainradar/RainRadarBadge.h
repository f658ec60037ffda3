#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "rainradar" kind: its colour.
WidgetBadge rainradarBadge();

} // namespace qv
