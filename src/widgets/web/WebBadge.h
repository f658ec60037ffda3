#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "web" kind: its colour and glyph.
WidgetBadge webBadge();

} // namespace qv
