#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "revenue" kind: its colour and glyph.
WidgetBadge revenueBadge();

} // namespace qv
