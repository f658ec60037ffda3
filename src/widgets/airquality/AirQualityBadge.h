#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "airquality" kind: its colour and miniature art.
WidgetBadge airqualityBadge();

} // namespace qv
