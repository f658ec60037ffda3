#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "textdiff" kind: plus and minus on plum.
WidgetBadge textdiffBadge();

} // namespace qv
