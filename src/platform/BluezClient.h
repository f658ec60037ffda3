#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace qv::platform {

// One Bluetooth device as BlueZ describes it (org.bluez.Device1 and Battery1).
struct BluezDevice {
    QString path;    // the object path
    QString address; // as BlueZ gives it ("AA:BB:…"); empty when it gave none
    QString alias;
    bool paired = false;
    bool connected = false;
    quint32 deviceClass = 0;
    QString icon;                // freedesktop icon name, e.g. "audio-headset"
    bool hasBattery = false;     // it has a Battery1
    std::optional<int> battery;  // Battery1.Percentage, only when within 0…100
    friend bool operator==(const BluezDevice&, const BluezDevice&) = default;
};

// BlueZ on a bus, cached: the objects are read once (GetManagedObjects) when
// org.bluez gets an owner and then kept from that owner's InterfacesAdded,
// InterfacesRemoved and PropertiesChanged signals; signals from any other
// sender are ignored. Every call is asynchronous: a BlueZ that never answers
// leaves the cache as it was.
class BluezClient : public QObject {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.bluez");
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit BluezClient(QDBusConnection bus, QObject* parent = nullptr);
    // On the system bus, made on first use.
    static BluezClient& shared();

    // Whether BlueZ answered with its objects (and still owns its name).
    bool answered() const { return m_answered; }
    // An adapter is on the bus; `powered`: the first one (by path) is powered.
    bool hasAdapter() const { return !m_adapters.isEmpty(); }
    bool powered() const;
    // The devices in object-path order.
    QList<BluezDevice> devices() const;
    // The device path of a normalised address (lower-case hex digits), or empty.
    QString pathOf(const QString& normalizedAddress) const;

    void connectDevice(const QString& path, Done done);
    void disconnectDevice(const QString& path, Done done);
    // Sets Powered on the first adapter; fails at once when there is none.
    void setPowered(bool on, Done done);
    // One read of every Battery1 (Properties.Get per device); `done` gets the
    // device paths with a valid level, also merged into the cache.
    void readBatteries(std::function<void(const QHash<QString, int>&)> done);

    // A Battery1.Percentage that counts: an integer 0…100 of any D-Bus width.
    static std::optional<int> percentage(const QVariant& value);

signals:
    void changed();

private slots:
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

private:
    void askOwner();
    void follow(const QString& owner);
    void readObjects();
    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& args,
              int timeoutMs, Done done);
    void merge(const QString& path, const QString& interface, const QVariantMap& properties);
    void mergeAll(const QString& path, const QMap<QString, QVariantMap>& interfaces);
    bool fromOwner(const QDBusMessage& message) const;

    QDBusConnection m_bus;
    QString m_owner;
    bool m_answered = false;
    QHash<QString, bool> m_adapters;        // path → powered
    QHash<QString, BluezDevice> m_devices;  // path → device
};

} // namespace qv::platform
