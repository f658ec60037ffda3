#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "countdown" kind: its colour and miniature art.
WidgetBadge countdownBadge();

} // namespace qv
