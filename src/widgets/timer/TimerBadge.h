#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "timer" kind: its colour and miniature art.
WidgetBadge timerBadge();

} // namespace qv
