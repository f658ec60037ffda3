#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "soundmixer" kind: its colour and glyph.
WidgetBadge soundmixerBadge();

} // namespace qv
