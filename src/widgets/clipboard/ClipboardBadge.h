#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "clipboard" kind: its colour and glyph.
WidgetBadge clipboardBadge();

} // namespace qv
