#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "gitstatus" kind: its colour and glyph.
WidgetBadge gitstatusBadge();

} // namespace qv
