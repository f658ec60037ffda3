#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

class Preferences;
namespace platform {
class BluezClient;
struct BluezDevice;
} // namespace platform

// One Bluetooth device as the tiles show it.
struct BTDevice {
    QString address; // normalised: lower-case hex digits only
    QString name;    // never empty
    QString symbol;
    int percent = -1; // 0…100, -1 when unknown
    bool isConnected = false;
    std::optional<QDateTime> lastSeen;

    // Phones, tablets and watches cannot be connected to from a computer.
    bool canConnectFromMac() const;
    friend bool operator==(const BTDevice&, const BTDevice&) = default;
};

// A device that was connected once, kept in the preferences.
struct RememberedDevice {
    QString address;
    QString name;
    QString symbol;
    int lastPercent = -1;
    QDateTime lastSeen;
    friend bool operator==(const RememberedDevice&, const RememberedDevice&) = default;
};

// The computer's Bluetooth devices: every paired device with a symbol for its
// kind, whether it is connected and its battery level, then the remembered
// devices no longer paired. Read from BlueZ (its cached objects), rescanned at
// most every 10 s unless forced or BlueZ reports a change; battery levels read
// once a minute. Connect, disconnect and power on go through BlueZ without
// ever waiting on the main thread.
class BluetoothDeviceStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 rescanSeconds = 10;
    static constexpr qint64 batterySeconds = 60;
    static constexpr qint64 failureSeconds = 6;
    static constexpr int rememberedLimit = 8;
    static inline const QString rememberedKey = QStringLiteral("quorvane.btdevices.remembered");

    BluetoothDeviceStore(platform::BluezClient* client, Preferences* preferences, QObject* parent = nullptr);
    // BlueZ made by `makeClient` when the store is first asked to read or act,
    // so that pictures and previews that only draw samples never touch the bus.
    BluetoothDeviceStore(std::function<platform::BluezClient*()> makeClient, Preferences* preferences, QObject* parent = nullptr);
    // On the system bus's BlueZ and the standard preferences, made on first use.
    static BluetoothDeviceStore& shared();

    const QList<BTDevice>& devices() const { return m_devices; }
    bool bluetoothOn() const { return m_bluetoothOn; }
    const QSet<QString>& connecting() const { return m_connecting; }
    const QHash<QString, QDateTime>& failed() const { return m_failed; }
    // BlueZ answered and has an adapter: the devices may be shown.
    bool authorized() const;
    // Rescans so far (benchmarks and tests count them).
    int rescans() const { return m_rescans; }

    void refreshIfStale(const QDateTime& now, bool force);
    // Publishes a list as a rescan would: benchmarks and tests stand in for BlueZ with it.
    void publish(QList<BTDevice> devices, bool bluetoothOn);
    void connectDevice(const QString& address, bool makeSoundOutput);
    void disconnectDevice(const QString& address);
    void turnBluetoothOn();
    bool recentlyFailed(const QString& address, const QDateTime& now) const;

    // The rules, pure.
    static QString normalize(const QString& address);
    static QString dashed(const QString& address);
    static QString nameKey(const QString& name);
    // A display name: plain text on one line, at most 64 characters; empty when none.
    static QString cleanName(const QString& name);
    static bool canConnectFromMac(const QString& name);
    // BlueZ's icon name as a minor type ("input-keyboard" → "keyboard"); empty when unknown.
    static QString minorTypeForIcon(const QString& icon);
    static std::optional<QString> symbolForMinorType(const QString& minorType);
    static QString symbolForName(const QString& name, quint32 major, quint32 minor);
    static std::optional<int> blePercent(const QHash<QString, int>& byName, const QString& name);
    static QList<RememberedDevice> remember(const QList<BTDevice>& connected, const QList<RememberedDevice>& previous,
                                            const QDateTime& now);
    static QSet<QString> rememberedToShow(const QList<RememberedDevice>& remembered, const QSet<QString>& liveAddresses,
                                          const QSet<QString>& liveNames);
    // The stored list: none, not JSON, or an entry missing a key give an empty
    // list; more than 8 entries give the newest 8.
    static QList<RememberedDevice> decodeRemembered(const QByteArray& data);
    static QByteArray encodeRemembered(const QList<RememberedDevice>& list);

    // One rescan over BlueZ's devices: paired ones first, then the remembered
    // ones to show; `remembered` becomes the list to keep.
    struct Scan {
        QList<BTDevice> devices;
        QList<RememberedDevice> remembered;
    };
    static Scan scan(const QList<platform::BluezDevice>& live, const QList<RememberedDevice>& remembered,
                     const QHash<QString, int>& bleByName, const QDateTime& now);

signals:
    void changed();

private:
    platform::BluezClient* client();
    void rescan(const QDateTime& now);
    void applyBatteries(const QHash<QString, int>& byPath);
    void powerOn(std::function<void()> then, int extraWaitMs);
    void pollPowered(int left, std::function<void()> then, int extraWaitMs);
    void finishConnect(const QString& address, bool ok, bool radioWasOff);
    void scheduleFailureEnd();

    QPointer<platform::BluezClient> m_client;
    std::function<platform::BluezClient*()> m_makeClient;
    Preferences* m_preferences = nullptr;
    QList<BTDevice> m_devices;
    bool m_bluetoothOn = true;
    QSet<QString> m_connecting;
    QHash<QString, QDateTime> m_failed;
    QDateTime m_lastScan;
    QDateTime m_lastBatteryRead;
    QHash<QString, int> m_blePercentByName;
    int m_rescans = 0;
    int m_passes = 0;
    QTimer m_follow;      // one rescan after BlueZ's signals settle
    QTimer m_failureEnd;  // one change when the oldest failure mark ends
};

} // namespace qv
