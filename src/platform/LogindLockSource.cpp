/*
 * Turns D-Bus signals about the login session and the screen saver into the lock, unlock, sleep
 * and session signals inherited from LockStateSource, and answers a direct question about the lock
 * with one blocking property read. The constructor only subscribes; after that the event loop
 * delivers each signal to a slot, which acts on it once fromOwnerOf has confirmed the sender. The
 * slots remember no lock state, so a lock reported both by logind and by the screen saver is
 * emitted twice.
 */
#include "platform/LogindLockSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace qv::platform {

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kLockedHint = QStringLiteral("LockedHint");

} // namespace

LogindLockSource::LogindLockSource(QObject* parent)
    : LockStateSource(parent)
{
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        // A well-known sender name makes the bus match on its current owner only.
        const bool a = system.connect(kLogin, sessionPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                      SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
        const bool b = system.connect(kLogin, QStringLiteral("/org/freedesktop/login1"),
                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                      QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
        // Counts the two logind subscriptions only; the screen saver's below has no effect on
        // isWatching().
        m_watching = a && b;
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected())
        session.connect(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver,
                        QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
}

bool LogindLockSource::isScreenLocked()
{
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, sessionPath, kProperties, QStringLiteral("Get"));
    call << kSession << kLockedHint;
    const QDBusMessage reply = system.call(call, QDBus::Block, readTimeoutMs);
    // A call that runs into the timeout comes back as an error message rather than a ReplyMessage,
    // so it lands here too.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    // Properties.Get wraps its result in a D-Bus variant, which has to be unwrapped before the
    // type can be tested.
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The message carries the sender's unique bus name, such as ":1.42", so `name` is first resolved
// to its present owner and the two are compared. Without a D-Bus call in progress there is no
// message to compare.
bool LogindLockSource::fromOwnerOf(const QString& name, bool systemBus) const
{
    if (!calledFromDBus())
        return false;
    QDBusConnection bus = systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(name);
    return owner.isValid() && !owner.value().isEmpty() && owner.value() == message().service();
}

void LogindLockSource::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                const QStringList& invalidated)
{
    if (interface != kSession || !fromOwnerOf(kLogin, true))
        return;
    if (const auto it = changed.constFind(QStringLiteral("Active")); it != changed.constEnd()
        && it->typeId() == QMetaType::Bool && !it->toBool())
        emit sessionResigned();
    if (const auto it = changed.constFind(kLockedHint); it != changed.constEnd() && it->typeId() == QMetaType::Bool) {
        if (it->toBool())
            emit locked();
        else
            emit unlocked();
    } else if (invalidated.contains(kLockedHint)) {
        // An invalidated property is announced by name without its value, so the value is read
        // back.
        if (isScreenLocked())
            emit locked();
        else
            emit unlocked();
    }
}

void LogindLockSource::screenSaverActiveChanged(bool active)
{
    if (!fromOwnerOf(kScreenSaver, false))
        return;
    if (active)
        emit locked();
    else
        emit unlocked();
}

void LogindLockSource::prepareForSleep(bool sleeping)
{
    // The signal comes again with false on waking, which is dropped here.
    if (sleeping && fromOwnerOf(kLogin, true))
        emit willSleep();
}

} // namespace qv::platform
