#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "unitconverter" kind: its colour and glyph.
WidgetBadge unitConverterBadge();

} // namespace qv
