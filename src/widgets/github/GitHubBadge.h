#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "github" kind: its colour and glyph.
WidgetBadge githubBadge();

} // namespace qv
