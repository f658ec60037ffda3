/*
 * Answers settings reads on a test bus from a hash and signals changes to it. serve() comes first,
 * as it keeps the connection that change() and the destructor use. Both read slots end in
 * lookup(), which sends the error itself for a missing key; Qt then drops the slot's return value.
 */
#include "support/FakeSettingsPortal.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>

namespace qv::test {

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

FakeSettingsPortal::~FakeSettingsPortal()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(service);
        m_bus.unregisterObject(path);
    }
}

bool FakeSettingsPortal::serve(QDBusConnection bus)
{
    m_bus = bus;
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots))
        return false;
    QElapsedTimer waited;
    waited.start();
    // Fails while another connection owns the name, so it is tried again every 20 ms.
    while (!m_bus.registerService(service)) {
        if (waited.elapsed() > 10000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void FakeSettingsPortal::change(const QString& ns, const QString& key, const QVariant& value)
{
    // Stored before the signal goes out, so a client that reads in response gets the new value.
    values.insert(ns + QLatin1Char(' ') + key, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The wrapper makes the argument a D-Bus variant; a bare QVariant would go out as the type it
    // holds.
    signal << ns << key << QVariant::fromValue(QDBusVariant(value));
    m_bus.send(signal);
}

QDBusVariant FakeSettingsPortal::ReadOne(const QString& ns, const QString& key)
{
    if (!withReadOne) {
        sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("no"));
        return {};
    }
    return lookup(ns, key);
}

QDBusVariant FakeSettingsPortal::Read(const QString& ns, const QString& key)
{
    const QDBusVariant inner = lookup(ns, key);
    // Read nests one level deeper than ReadOne: a stored 1 comes back as a variant holding a
    // variant holding 1.
    return calledFromDBus() && !inner.variant().isValid() ? QDBusVariant() : QDBusVariant(QVariant::fromValue(inner));
}

QDBusVariant FakeSettingsPortal::lookup(const QString& ns, const QString& key)
{
    const QString k = ns + QLatin1Char(' ') + key;
    if (!values.contains(k)) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("none"));
        return {};
    }
    return QDBusVariant(values.value(k));
}

} // namespace qv::test
