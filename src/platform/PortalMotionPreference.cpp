/*
 * Combines two portal settings into one reduce-motion answer. The first reads and later change
 * signals all go to take, which stores the value under its own key and then has decide work out
 * the result again, so the order in which the two answers arrive does not matter.
 */
#include "PortalMotionPreference.h"
#include "platform/PortalValue.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace qv::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

PortalMotionPreference::PortalMotionPreference(QDBusConnection bus, QObject* parent)
    : m_bus(std::move(bus))
{
    setParent(parent);
    if (!m_bus.isConnected())
        return;
    // The slot's argument type must be known before the bus matches it.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(service, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QString::fromLatin1(appearanceNamespace), QString::fromLatin1(reducedMotionKey));
    read(QString::fromLatin1(interfaceNamespace), QString::fromLatin1(animationsKey));
}

void PortalMotionPreference::read(const QString& ns, const QString& key)
{
    readPortalSetting(m_bus, ns, key, this, [this, ns, key](const QVariant& value) { take(ns, key, value); });
}

void PortalMotionPreference::settingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    take(ns, key, value.variant());
}

void PortalMotionPreference::take(const QString& ns, const QString& key, const QVariant& raw)
{
    const QVariant value = portalValue(raw);
    if (ns == QLatin1String(appearanceNamespace) && key == QLatin1String(reducedMotionKey)) {
        // 0 no preference, 1 reduced motion.
        bool ok = false;
        // 1 gives true, and 0 or 2 gives false; text that is no number gives none, which hands the
        // choice to the animations key.
        const uint v = value.toUInt(&ok);
        m_reducedMotion = ok ? std::optional<bool>(v == 1) : std::nullopt;
    } else if (ns == QLatin1String(interfaceNamespace) && key == QLatin1String(animationsKey)) {
        // A number or string is not converted here and counts as no setting.
        m_animations = value.typeId() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
    } else {
        // The change signal also reports unrelated settings, which must not reach decide.
        return;
    }
    decide();
}

void PortalMotionPreference::decide()
{
    // A stored false settles it too: reduced-motion 0 keeps motion on even when enable-animations
    // is false.
    if (m_reducedMotion)
        setReduceMotion(*m_reducedMotion);
    else if (m_animations)
        setReduceMotion(!*m_animations);
    else
        setReduceMotion(false);
}

} // namespace qv::platform
