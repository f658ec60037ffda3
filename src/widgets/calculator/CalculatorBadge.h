#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "calculator" kind: a white calculator with its keys.
WidgetBadge calculatorBadge();

} // namespace qv
