#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "nowplaying" kind: its colour and glyph.
WidgetBadge nowplayingBadge();

} // namespace qv
