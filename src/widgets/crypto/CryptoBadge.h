#pragma once

#include "model/WidgetBadge.h"

namespace qv {

WidgetBadge cryptoBadge();

} // namespace qv
