#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "disk" kind: a drive with its light on green.
WidgetBadge diskBadge();

} // namespace qv
