#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "terminal" kind: a small white window with ">_".
WidgetBadge terminalBadge();

} // namespace qv
