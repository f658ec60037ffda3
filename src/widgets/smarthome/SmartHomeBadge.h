#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "smarthome" kind: its colour and glyph.
WidgetBadge smarthomeBadge();

} // namespace qv
