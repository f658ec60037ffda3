#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The companion's badge: a cat's face on orange.
WidgetBadge companionBadge();

} // namespace qv
