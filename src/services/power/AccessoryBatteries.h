#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

namespace qv {

// One paired Bluetooth device as the battery rings see it.
struct AccessoryBattery {
    QString address;
    QString name;
    QString symbol; // "headphones", "keyboard", "computermouse", …
    bool connected = false;
    int level = -1; // 0…100; -1 unknown
    friend bool operator==(const AccessoryBattery&, const AccessoryBattery&) = default;
};

// The battery levels of paired Bluetooth devices, read from BlueZ on the
// system bus (org.bluez, Device1 with Battery1). One shared store: tiles ask
// it to refresh on every tick and it reads at most once per `interval`
// unless forced, never blocking the caller.
class AccessoryBatteries : public QObject {
    Q_OBJECT
public:
    static constexpr double interval = 30;

    explicit AccessoryBatteries(QDBusConnection bus, QObject* parent = nullptr);
    static AccessoryBatteries& shared();

    const QVector<AccessoryBattery>& devices() const { return m_devices; }
    void refreshIfStale(const QDateTime& now, bool force);
    // Whether BlueZ is on the bus with an adapter: access counts as allowed then.
    bool accessAllowed() const { return m_adapter; }
    int reads() const { return m_reads; }

    // The symbol of a BlueZ "Icon" value.
    static QString symbolOf(const QString& icon);

signals:
    void changed();

private:
    void read();

    QDBusConnection m_bus;
    QVector<AccessoryBattery> m_devices;
    QDateTime m_last;
    bool m_inFlight = false;
    bool m_adapter = false;
    int m_reads = 0;
};

} // namespace qv
