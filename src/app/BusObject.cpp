/*
 * Ties bus adaptors to their parent object and admits a call only when its sender has this
 * process's effective user id.
 */
#include "BusObject.h"

#include "platform/InstanceBus.h"

#include <unistd.h>

namespace qv {

BusObject::BusObject(QObject* parent)
    : QObject(parent)
    , callerUid([](const QDBusMessage& message) { return platform::InstanceBus::callerUid(message); })
{
}

// The cast is unchecked: the adaptor's parent must be a BusObject.
BusObject& BusObject::of(const QObject* adaptor) { return *static_cast<BusObject*>(adaptor->parent()); }

bool BusObject::admit(const QString& refusal)
{
    // Outside a bus call there is no message to answer, so the refusal sends no error reply.
    if (!calledFromDBus())
        return false;
    // An empty callerUid or an unknown sender leaves no id, which is refused like a foreign one.
    const std::optional<uint> uid = callerUid ? callerUid(message()) : std::nullopt;
    if (uid && *uid == uint(::geteuid()))
        return true;
    sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), refusal);
    return false;
}

} // namespace qv
