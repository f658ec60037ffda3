#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "activity" kind: a pulse line on blue.
WidgetBadge activityBadge();

} // namespace qv
