#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "sensors" kind: its colour and miniature thermometer.
WidgetBadge sensorsBadge();

} // namespace qv
