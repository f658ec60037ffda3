#pragma once

#include <QLoggingCategory>

// The desktop's panels, stacks, veil and repairs ("quorvane.desktop").
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
