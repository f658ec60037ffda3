/*
 * Keeps the portal's colour scheme current. The constructor subscribes to changes and then starts
 * an asynchronous read, readNow can block for the first answer, and each path ends in take, which
 * validates the value, stores it and announces a difference. A pinned value is held apart, so
 * portal updates keep being stored beneath it.
 */
#include "platform/PortalColorScheme.h"

#include "platform/PortalValue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>

namespace qv::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");

Q_LOGGING_CATEGORY(lcPortal, "quorvane.platform.portal", QtWarningMsg)

} // namespace

PortalColorScheme& PortalColorScheme::shared()
{
    // Held by a pointer that is not deleted, so the object outlives the destruction of statics at
    // program exit.
    static auto* instance = new PortalColorScheme;
    return *instance;
}

void PortalColorScheme::pin(std::optional<uint> scheme)
{
    if (m_pinned == scheme)
        return;
    m_pinned = scheme;
    emit changed();
}

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the read, so a change made in between is not lost.
    m_bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

void PortalColorScheme::read(const QString& method)
{
    Q_UNUSED(method) // the reading falls back to the older Read itself
    readPortalSetting(m_bus, appearance, colorScheme, this, [this](const QVariant& value) { take(value); });
}

void PortalColorScheme::readNow()
{
    if (m_answered || !m_bus.isConnected())
        return;
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, method);
        call << appearance << colorScheme;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 1000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            take(reply.arguments().constFirst());
            return;
        }
        // Only an unknown ReadOne leads on to the older Read; a timeout or another error ends the
        // attempt.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return;
    }
}

void PortalColorScheme::settingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    if (ns == appearance && key == colorScheme)
        take(value.variant());
}

void PortalColorScheme::take(const QVariant& raw)
{
    // Set even for a value refused below, so readNow does not ask again.
    m_answered = true;
    const QVariant value = portalValue(raw);
    std::optional<uint> scheme;
    if (value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Int)
        scheme = value.toUInt();
    else
        qCWarning(lcPortal) << "the portal's colour scheme is not a number; windows stay light";
    // 2 passes and 3 becomes none; a scheme already empty skips the test.
    if (scheme && *scheme > 2) {
        qCWarning(lcPortal, "the portal's colour scheme %u is not one of 0, 1, 2; windows stay light", *scheme);
        scheme.reset();
    }
    // readNow and the asynchronous read can both deliver the same value; the second is dropped
    // here.
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed();
}

} // namespace qv::platform
