#pragma once

#include "platform/BatterySnapshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qv {

// UPower's view of the power supply, cached: read once when the service
// appears and then kept from the PropertiesChanged signals of the name's
// owner only. Never blocks on the service itself.
class UPowerState : public QObject {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.UPower");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");

    explicit UPowerState(QDBusConnection bus, QObject* parent = nullptr);
    // On the system bus, made on first use.
    static UPowerState& shared();

    // None until UPower has answered, and while it is absent.
    std::optional<BatterySnapshot> snapshot() const;

    // Properties as UPower sends them, put into a power-source description.
    static std::optional<QVariantMap> description(const std::optional<bool>& onBattery, const QVariantMap& display);

signals:
    void changed();

private slots:
    void propertiesChanged(const QDBusMessage& message);

private:
    void follow(const QString& owner);
    void readAll(const QString& owner, const QString& path);
    void merge(const QString& path, const QVariantMap& properties);

    QDBusConnection m_bus;
    QString m_owner;
    std::optional<bool> m_onBattery;
    QVariantMap m_display;
    bool m_answered = false;
};

} // namespace qv
