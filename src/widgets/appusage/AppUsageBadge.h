#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "appusage" kind: its colour and glyph.
WidgetBadge appusageBadge();

} // namespace qv
