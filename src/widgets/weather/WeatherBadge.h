#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "weather" kind: its colour and miniature art.
WidgetBadge weatherBadge();

} // namespace qv
