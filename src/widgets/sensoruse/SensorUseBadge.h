#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "sensoruse" kind: its colour.
WidgetBadge sensoruseBadge();

} // namespace qv
