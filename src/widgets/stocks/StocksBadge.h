#pragma once

#include "model/WidgetBadge.h"

namespace qv {

WidgetBadge stocksBadge();

} // namespace qv
