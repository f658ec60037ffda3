#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "apps" kind: its colour and glyph.
WidgetBadge appsBadge();

} // namespace qv
