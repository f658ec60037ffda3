#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The battery kind's badge: a charged cell with a bolt on green.
WidgetBadge batteryBadge();

} // namespace qv
