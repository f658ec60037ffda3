#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "photos" kind: its colour, glyph and a framed landscape.
WidgetBadge photosBadge();

} // namespace qv
