#pragma once

#include "model/WidgetBadge.h"

namespace qv {

// The badge of the "passwordgenerator" kind: a password field of four dots and a caret.
WidgetBadge passwordgeneratorBadge();

} // namespace qv
