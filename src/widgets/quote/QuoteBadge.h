#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "quote" kind: its colour and symbol.
WidgetBadge quoteBadge();

} // namespace qv
