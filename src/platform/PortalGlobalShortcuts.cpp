/*
 * Binds one global shortcut through the desktop portal, whose answers come as separate signals.
 * grab asks for a session, onResponse stores its handle and calls bind, and the response to that
 * yields registered(true) or registered(false); afterwards onActivated turns matching activations
 * into pressed. Each request is recognised by an object path worked out beforehand from a token,
 * and the two pending paths show which answer is still awaited.
 */
#include "PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHotKey)

namespace qv::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

struct Shortcut {
    QString id;
    QVariantMap properties;
};

// The fields go out as one D-Bus structure, string first and then the property map; the reading
// operator must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace qv::platform

Q_DECLARE_METATYPE(qv::platform::Shortcut)

namespace qv::platform {

PortalGlobalShortcuts::PortalGlobalShortcuts(QObject* parent)
    : PortalGlobalShortcuts(QDBusConnection::sessionBus(), parent)
{
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent)
    : HotKeyBackend(parent)
    , m_bus(bus)
{
    // Both types must be registered before bind marshals the list.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    // No path is given because each request has its own; onResponse compares the path instead.
    m_bus.connect(kService, QString(), QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                  this, SLOT(onResponse(QDBusMessage)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
}

QString PortalGlobalShortcuts::trigger(quint32 keysym, quint16 modifiers)
{
    static const QHash<quint32, QString> named = {
        {0x0020, "space"}, {0xFF0D, "Return"}, {0xFF09, "Tab"},  {0xFF08, "BackSpace"}, {0xFFFF, "Delete"},
        {0xFF51, "Left"},  {0xFF53, "Right"},  {0xFF52, "Up"},   {0xFF54, "Down"},      {0xFF50, "Home"},
        {0xFF57, "End"},   {0xFF55, "Prior"},  {0xFF56, "Next"},
    };
    QString text;
    if (modifiers & 0x04)
        text += QStringLiteral("CTRL+");
    if (modifiers & 0x08)
        text += QStringLiteral("ALT+");
    if (modifiers & 0x01)
        text += QStringLiteral("SHIFT+");
    if (modifiers & 0x40)
        text += QStringLiteral("LOGO+");
    // 0xFFBE gives F1, 0xFFC2 gives F5 and 0xFFD0 gives F19.
    if (keysym >= 0xFFBE && keysym <= 0xFFD0)
        return text + QStringLiteral("F%1").arg(keysym - 0xFFBE + 1);
    if (named.contains(keysym))
        return text + named.value(keysym);
    // For Latin-1 characters the keysym equals the character code, so 0x6B becomes "k".
    return text + QString(QChar(char16_t(keysym)));
}

QString PortalGlobalShortcuts::requestPath(const QString& token) const
{
    // A unique name ":1.42" with token "quorvane1" ends the path in "1_42/quorvane1": the colon is
    // dropped, and dots, which object paths do not allow, become underscores.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalGlobalShortcuts::call(const QString& method, const QList<QVariant>& arguments, const QString& token)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token, watcher] {
        watcher->deleteLater();
        // A successful reply is not the outcome, which follows as a Response signal.
        if (!watcher->isError())
            return;
        qCInfo(lcHotKey, "The desktop portal offers no global shortcuts (%s).",
               qPrintable(watcher->error().name()));
        // An error for a request since released or replaced matches neither pending path and emits
        // nothing.
        if (m_pendingSessionRequest == requestPath(token) || m_pendingBindRequest == requestPath(token)) {
            m_pendingSessionRequest.clear();
            m_pendingBindRequest.clear();
            emit registered(false);
        }
    });
}

void PortalGlobalShortcuts::grab(quint32 keysym, quint16 modifiers)
{
    m_trigger = trigger(keysym, modifiers);
    // An open session is used again, so a new combination needs just another bind.
    if (!m_session.isEmpty()) {
        bind();
        return;
    }
    const QString token = QStringLiteral("quorvane%1").arg(++m_serial);
    // Recorded before the call is sent, so a quick Response finds its path already there.
    m_pendingSessionRequest = requestPath(token);
    call(QStringLiteral("CreateSession"),
         {QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}}}, token);
}

void PortalGlobalShortcuts::bind()
{
    const QString token = QStringLiteral("quorvane%1").arg(++m_serial);
    m_pendingBindRequest = requestPath(token);
    const QList<Shortcut> shortcuts = {
        {shortcutId,
         {{QStringLiteral("description"), QStringLiteral("Show or hide the desktop widgets")},
          {QStringLiteral("preferred_trigger"), m_trigger}}}};
    call(QStringLiteral("BindShortcuts"),
         {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(),
          QVariantMap{{QStringLiteral("handle_token"), token}}},
         token);
}

void PortalGlobalShortcuts::release()
{
    // Cleared first, even without a session, so that late answers to open requests are ignored.
    m_pendingBindRequest.clear();
    m_pendingSessionRequest.clear();
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                                   QStringLiteral("Close")));
    m_session.clear();
}

void PortalGlobalShortcuts::onResponse(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A response code of 0 means accepted; a message without arguments counts as refused.
    const bool accepted = !arguments.isEmpty() && arguments.first().toUInt() == 0;
    if (message.path() == m_pendingSessionRequest && !m_pendingSessionRequest.isEmpty()) {
        m_pendingSessionRequest.clear();
        QVariantMap results;
        if (arguments.size() > 1)
            arguments.at(1).value<QDBusArgument>() >> results;
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The handle may come as an object path or as a plain string. A missing one gives an empty
        // string, which counts as failure below.
        m_session = handle.canConvert<QDBusObjectPath>() && handle.userType() == qMetaTypeId<QDBusObjectPath>()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        if (!accepted || m_session.isEmpty()) {
            m_session.clear();
            emit registered(false);
            return;
        }
        // Nothing is announced yet: the session exists but holds no shortcut until the bind is
        // answered.
        bind();
    } else if (message.path() == m_pendingBindRequest && !m_pendingBindRequest.isEmpty()) {
        m_pendingBindRequest.clear();
        emit registered(accepted);
    }
}

void PortalGlobalShortcuts::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // An activation that arrives after release finds no session and is dropped.
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    // The first two arguments name the session and the shortcut, and both must be ours.
    if (arguments.at(0).value<QDBusObjectPath>().path() == m_session && arguments.at(1).toString() == shortcutId)
        emit pressed();
}

} // namespace qv::platform
