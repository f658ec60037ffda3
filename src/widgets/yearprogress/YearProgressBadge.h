#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "yearprogress" kind: its colour, symbol and miniature art.
WidgetBadge yearprogressBadge();

} // namespace qv
