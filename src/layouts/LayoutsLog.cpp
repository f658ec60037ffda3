#include "layouts/LayoutsLog.h"

Q_LOGGING_CATEGORY(lcLayouts, "quorvane.layouts")
Q_LOGGING_CATEGORY(lcTopology, "quorvane.topology")
Q_LOGGING_CATEGORY(lcSmartLayouts, "quorvane.smartlayouts")
