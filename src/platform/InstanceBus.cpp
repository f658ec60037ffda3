/*
 * Wraps the session bus calls behind the one-process-per-role lock: claim takes a name, the owner
 * queries tell who holds it, and call talks to the holder. Each function fetches the shared
 * session connection afresh and turns a missing bus or a failed reply into its own negative
 * answer, so callers need no separate error path. Use of the connection may start a bus, which is
 * why addressKnown looks at the environment alone and belongs before the others.
 */
#include "InstanceBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace qv::platform::InstanceBus {

bool addressKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

Claim claim(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return Claim::NoBus;
    // Without queueing, a refused process does not become the owner later on, and without
    // replacement no other process can take the name from its holder.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return Claim::NoBus;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Owned : Claim::Taken;
}

bool hasOwner(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
    return reply.isValid() && reply.value();
}

bool ownsName(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<QString> reply = bus.interface()->serviceOwner(name);
    // The bus reports an owner by its unique connection name, so comparing it with this
    // connection's own name tells whether the owner is this process.
    return reply.isValid() && reply.value() == bus.baseService();
}

std::optional<qint64> ownerPid(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return std::nullopt;
    const QDBusReply<uint> reply = bus.interface()->servicePid(name);
    if (!reply.isValid())
        return std::nullopt;
    return qint64(reply.value());
}

std::optional<uint> callerUid(const QDBusMessage& message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A message without a sender name gives the bus nothing to look up.
    if (!bus.isConnected() || !bus.interface() || message.service().isEmpty())
        return std::nullopt;
    const QDBusReply<uint> reply = bus.interface()->serviceUid(message.service());
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

QString call(const QString& name, const QString& path, const QString& interface, const QString& method,
             const QVariantList& arguments, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Failures found here are reported under standard D-Bus error names, so the caller handles
    // them like errors from the bus.
    if (!bus.isConnected())
        return QStringLiteral("org.freedesktop.DBus.Error.NoServer");
    QDBusMessage message = QDBusMessage::createMethodCall(name, path, interface, method);
    message.setArguments(arguments);
    // Qt's blocking call leaves the timeout to libdbus, which never fires
    // once the bus itself goes away mid-call: the process would hang at
    // launch for good. The deadline is kept here instead.
    QDBusPendingCall pending = bus.asyncCall(message, timeoutMs);
    // The 250 ms on top let the call's own timeout report first: with 1000 ms the loop gives up
    // after 1250.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0) + 250);
    while (!pending.isFinished()) {
        // A lost connection ends the wait at once instead of at the deadline.
        if (deadline.hasExpired() || !bus.isConnected())
            return QStringLiteral("org.freedesktop.DBus.Error.NoReply");
        // Sleeping runs no event loop, so the calling thread handles no events until the call
        // returns.
        QThread::msleep(5);
    }
    if (pending.isError())
        return pending.error().name();
    return {};
}

bool exportObject(const QString& path, QObject* object)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Exports the adaptors attached to the object, not its own slots and signals, so they must
    // exist before this call.
    return bus.isConnected() && bus.registerObject(path, object, QDBusConnection::ExportAdaptors);
}

void watchVanish(const QString& name, QObject* context, std::function<void()> handler)
{
    // `context` is both the watcher's parent and the connection's receiver, so destroying it ends
    // the watch and the handler is not run afterwards.
    auto* watcher = new QDBusServiceWatcher(name, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForUnregistration, context);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, context,
                     [handler = std::move(handler)](const QString&) { handler(); });
}

} // namespace qv::platform::InstanceBus
