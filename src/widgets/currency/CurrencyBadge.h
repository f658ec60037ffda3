#pragma once

#include "model/WidgetBadge.h"

namespace qv {

WidgetBadge currencyBadge();

} // namespace qv
