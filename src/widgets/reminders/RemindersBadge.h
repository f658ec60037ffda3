#pragma once

#include "model/WidgetBadge.h"

namespace qv {

WidgetBadge remindersBadge();

} // namespace qv
