#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "dayprogress" kind: its colour, symbol and miniature art.
WidgetBadge dayprogressBadge();

} // namespace qv
