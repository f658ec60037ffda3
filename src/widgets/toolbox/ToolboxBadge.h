#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "toolbox" kind: its colour and glyph.
WidgetBadge toolboxBadge();

} // namespace qv
