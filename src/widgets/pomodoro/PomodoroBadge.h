#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "pomodoro" kind: its colour and miniature art.
WidgetBadge pomodoroBadge();

} // namespace qv
