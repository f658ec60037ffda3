#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "trash" kind: its colour and glyph.
WidgetBadge trashBadge();

} // namespace qv
