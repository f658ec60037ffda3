#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "dropzone" kind: its colour and glyph.
WidgetBadge dropZoneBadge();

} // namespace qv
