/*
 * Sends and receives named signals without data on the session bus. post() emits a signal from a
 * fixed object path, and observe() connects a small receiver object to the same path, so both ends
 * must agree on path, space and name. Both observing calls go through connectReceiver(), which
 * ties the receiver's life to the context.
 */
#include "NoticeBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

namespace qv::platform {

namespace {
const QString BusPath = QStringLiteral("/io/quorvane/notices");

// One receiver per observation, parented to the observer's context so that it
// goes away with it.
class NoticeReceiver : public QObject {
    Q_OBJECT
public:
    NoticeReceiver(QObject* parent, std::function<void()> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }
public slots:
    // Takes no arguments, matching signals that carry none; an empty handler is passed over.
    void fire()
    {
        if (m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};
} // namespace

NoticeBus& NoticeBus::shared()
{
    // Never deleted, so receivers parented to it last until the process ends.
    static NoticeBus* bus = new NoticeBus;
    return *bus;
}

void NoticeBus::post(const QString& space, const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.send(QDBusMessage::createSignal(BusPath, space, name));
}

bool NoticeBus::observe(const QString& space, const QString& name, QObject* context, std::function<void()> handler)
{
    return connectReceiver(BusPath, space, name, context, std::move(handler));
}

bool NoticeBus::observeDisconnect(QObject* context, std::function<void()> handler)
{
    // libdbus hands this signal to the connection itself when the bus goes away.
    return connectReceiver(QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                           QStringLiteral("Disconnected"), context, std::move(handler));
}

bool NoticeBus::connectReceiver(const QString& path, const QString& space, const QString& name, QObject* context,
                                std::function<void()> handler)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Without a context the bus object becomes the parent, and the observation then lasts as long
    // as the process.
    auto* receiver = new NoticeReceiver(context ? context : this, std::move(handler));
    if (!bus.connect(QString(), path, space, name, receiver, SLOT(fire()))) {
        // A refused receiver would otherwise linger under its parent, never called.
        delete receiver;
        return false;
    }
    return true;
}

} // namespace qv::platform

#include "NoticeBus.moc"
