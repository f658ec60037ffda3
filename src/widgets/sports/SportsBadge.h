#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "sports" kind: its colour and glyph.
WidgetBadge sportsBadge();

} // namespace qv
