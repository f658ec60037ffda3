#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "shortcut" kind: its colour and glyph.
WidgetBadge shortcutBadge();

} // namespace qv
