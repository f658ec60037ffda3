#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "system" kind: its colour and symbol.
WidgetBadge systemBadge();

} // namespace qv
