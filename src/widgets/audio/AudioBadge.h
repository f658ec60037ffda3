#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "audio" kind: its colour and glyph.
WidgetBadge audioBadge();

} // namespace qv
