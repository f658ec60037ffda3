#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "starfield" kind: its colour and its drawn sky.
WidgetBadge starfieldBadge();

} // namespace qv
