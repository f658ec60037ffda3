#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "btdevices" kind: its colour and glyph.
WidgetBadge btdevicesBadge();

} // namespace qv
