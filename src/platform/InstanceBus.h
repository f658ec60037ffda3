#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QDBusMessage;

namespace qv::platform {

// The application's own names on the session bus. Owning a name, without
// queueing for it, is the lock that keeps one process per role; a later
// launch finds the name owned and talks to its owner instead.
namespace InstanceBus {

enum class Claim { Owned, Taken, NoBus };

// Whether the environment names a session bus: DBUS_SESSION_BUS_ADDRESS, or
// the user's bus socket in XDG_RUNTIME_DIR. Without one, the first use of the
// session bus would start a bus of its own for the display (and leave it
// running), which no other process of the session can find.
bool addressKnown();

// Asks for `name` without queueing: Owned when this process now holds it,
// Taken when another process does, NoBus without a session bus.
Claim claim(const QString& name);

bool hasOwner(const QString& name);
// Whether this process is the owner of `name` right now.
bool ownsName(const QString& name);
// The process id of the name's owner, when the bus tells it.
std::optional<qint64> ownerPid(const QString& name);

// The user id of the process that sent `message`, when the bus tells it.
std::optional<uint> callerUid(const QDBusMessage& message);

// Calls `method` of `interface` at `path` on the owner of `name` and waits
// up to `timeoutMs`. Empty on success, else the error's name.
QString call(const QString& name, const QString& path, const QString& interface, const QString& method,
             const QVariantList& arguments, int timeoutMs);

// Puts `object`'s adaptors on the bus at `path`. False when the bus refused.
bool exportObject(const QString& path, QObject* object);

// Runs `handler` on the main thread each time `name` loses its owner, for as
// long as `context` lives.
void watchVanish(const QString& name, QObject* context, std::function<void()> handler);

} // namespace InstanceBus
} // namespace qv::platform
