/*
 * A single object subscribes to logind's signal when first asked for and turns its flag into one
 * of two Qt signals.
 */
#include "SleepWatcher.h"

#include <QDBusConnection>

namespace qv::platform {

SleepWatcher& SleepWatcher::shared()
{
    // Never deleted, so the subscription lasts until the process ends.
    static SleepWatcher* watcher = new SleepWatcher;
    return *watcher;
}

SleepWatcher::SleepWatcher()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // A well-known sender name makes the bus match on its current owner only.
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                             this, SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping)
{
    // logind sends true just before sleep and false after waking.
    if (sleeping)
        emit willSleep();
    else
        emit didWake();
}

} // namespace qv::platform
