#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "speedtest" kind: its colour and a gauge.
WidgetBadge speedtestBadge();

} // namespace qv
