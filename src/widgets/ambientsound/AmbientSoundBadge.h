#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "ambientsound" kind: its colour and glyph.
WidgetBadge ambientSoundBadge();

} // namespace qv
