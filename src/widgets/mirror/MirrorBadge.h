#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "mirror" kind: its colour and glyph.
WidgetBadge mirrorBadge();

} // namespace qv
