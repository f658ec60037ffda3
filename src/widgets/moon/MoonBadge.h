#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "moon" kind: its colour, symbol and miniature art.
WidgetBadge moonBadge();

} // namespace qv
