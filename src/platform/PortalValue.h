#pragma once

#include <QVariant>

namespace qv::platform {

// A settings portal's answer without its variant wrappings (the older Read
// wraps the value in one more variant).
QVariant portalValue(QVariant value);

} // namespace qv::platform
