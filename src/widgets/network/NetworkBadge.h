#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "network" kind: its colour and its two arrows.
WidgetBadge networkBadge();

} // namespace qv
