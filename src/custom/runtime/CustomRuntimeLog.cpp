#include "CustomRuntimeLog.h"

namespace qv {
Q_LOGGING_CATEGORY(lcCustom, "quorvane.custom")
} // namespace qv
