/*
 * Sends a notification as one Notify call over D-Bus and returns without waiting for an answer.
 * With no connected bus, post() drops the notice; otherwise the body goes through escapedBody()
 * first, while the title is sent as it stands.
 */
#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace qv::platform {

namespace {
const QString kAppId = QStringLiteral("io.quorvane.Quorvane");
}

FreedesktopNotifier::FreedesktopNotifier() = default;

FreedesktopNotifier::FreedesktopNotifier(const QString& connectionName)
    : m_connection(connectionName)
{
}

QString FreedesktopNotifier::escapedBody(const QString& body)
{
    QString out;
    out.reserve(body.size());
    // One pass over the input, so the ampersand that starts an inserted entity is not escaped
    // again.
    for (QChar c : body) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

void FreedesktopNotifier::post(const QString& title, const QString& body)
{
    QDBusConnection bus = m_connection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connection);
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    // Order and types must match the Notify signature, hence the unsigned zero: it replaces no
    // earlier notification. The empty list means no actions, and -1 leaves the display time to the
    // server.
    call.setArguments({QStringLiteral("Quorvane"), uint(0), kAppId, title, escapedBody(body), QStringList(),
                       QVariantMap{{QStringLiteral("desktop-entry"), kAppId}}, int(-1)});
    // No reply is awaited: a server that never answers costs nothing here.
    bus.send(call);
}

} // namespace qv::platform
