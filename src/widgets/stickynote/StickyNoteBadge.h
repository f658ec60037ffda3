#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "stickynote" kind: a sheet of paper with three lines and a folded corner.
WidgetBadge stickynoteBadge();

} // namespace qv
