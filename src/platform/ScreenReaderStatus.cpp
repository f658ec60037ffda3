/*
 * Keeps one boolean in step with a D-Bus property: an asynchronous Get supplies the first value
 * and PropertiesChanged signals the later ones. Both paths end in take(), which stores the value
 * and emits changed() only when it differs. A signal that names the property without its value
 * leads back to read().
 */
#include "platform/ScreenReaderStatus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace qv::platform {

namespace {

const QString a11yService = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString enabledProperty = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderStatus& ScreenReaderStatus::shared()
{
    static auto* instance = new ScreenReaderStatus;
    return *instance;
}

ScreenReaderStatus::ScreenReaderStatus(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first read, so that a change made while the reply is under way is
    // still heard.
    m_bus.connect(a11yService, a11yPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    read();
}

void ScreenReaderStatus::read()
{
    QDBusMessage call = QDBusMessage::createMethodCall(a11yService, a11yPath, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << enabledProperty;
    // Asking starts no accessibility bus: without one no screen reader runs.
    call.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // Deleted later because the watcher is still emitting the signal that runs this code.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // An error reply leaves the last known value standing, which is false at the start.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            take(reply.arguments().constFirst());
    });
}

void ScreenReaderStatus::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& invalidated)
{
    if (interface != statusInterface)
        return;
    if (changed.contains(enabledProperty))
        take(changed.value(enabledProperty));
    else if (invalidated.contains(enabledProperty))
        read();
}

void ScreenReaderStatus::take(const QVariant& raw)
{
    // Get answers with a D-Bus variant, which arrives wrapped in QDBusVariant; values from the
    // signal's map come already unwrapped.
    const QVariant value = raw.canConvert<QDBusVariant>() ? raw.value<QDBusVariant>().variant() : raw;
    // Anything but a boolean true counts as no screen reader.
    const bool enabled = value.typeId() == QMetaType::Bool && value.toBool();
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed(enabled);
}

} // namespace qv::platform
