#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "wordclock" kind: its colour, symbol and miniature art.
WidgetBadge wordclockBadge();

} // namespace qv
