#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "calendar" kind: a page with today's date.
WidgetBadge calendarBadge();

} // namespace qv
