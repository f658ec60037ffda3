#pragma once

#include <QDBusConnection>
#include <QVariant>
#include <functional>

class QObject;

namespace qv::platform {

// A settings portal's answer without its variant wrappings (the older Read
// wraps the value in one more variant).
QVariant portalValue(QVariant value);

// Reads one setting of the desktop's settings portal without blocking (ReadOne,
// else the older Read) and hands the raw answer to `take` on `context`.
void readPortalSetting(QDBusConnection bus, const QString& ns, const QString& key, QObject* context,
                       std::function<void(const QVariant&)> take);

} // namespace qv::platform
