/*
 * Asks BlueZ for its whole object tree in one D-Bus call and turns the devices in it into battery
 * records. refreshIfStale decides whether a read is due; read sends the call, and its handler
 * later replaces the device list and emits the signal only when the list differs. m_inFlight spans
 * the time from call to handler, so that two reads do not overlap.
 */
#include "services/power/AccessoryBatteries.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using Interfaces = QMap<QString, QVariantMap>;

// a{oa{sa{sv}}}, read by hand: Qt has no ready type for it.
QMap<QString, Interfaces> managedObjects(const QDBusArgument& arg)
{
    QMap<QString, Interfaces> out;
    arg.beginMap();
    // atEnd speaks of the innermost open container, so the begin and end calls must stay paired:
    // this loop ends with the last object, the inner one with that object's last interface.
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        Interfaces interfaces;
        arg.beginMapEntry();
        arg >> path;
        arg.beginMap();
        while (!arg.atEnd()) {
            QString name;
            QVariantMap properties;
            arg.beginMapEntry();
            arg >> name >> properties;
            arg.endMapEntry();
            interfaces.insert(name, properties);
        }
        arg.endMap();
        arg.endMapEntry();
        out.insert(path.path(), interfaces);
    }
    arg.endMap();
    return out;
}

} // namespace

AccessoryBatteries::AccessoryBatteries(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

AccessoryBatteries& AccessoryBatteries::shared()
{
    // Not deleted, so no destructor runs while static objects are torn down at exit.
    static auto* store = new AccessoryBatteries(QDBusConnection::systemBus());
    return *store;
}

QString AccessoryBatteries::symbolOf(const QString& icon)
{
    // A prefix match, so "audio-headset" and "audio-card" both land here; the other kinds must
    // match exactly. A device without an icon arrives with an empty string and gets the last
    // symbol.
    if (icon.startsWith(QLatin1String("audio")))
        return QStringLiteral("headphones");
    if (icon == QLatin1String("input-keyboard"))
        return QStringLiteral("keyboard");
    if (icon == QLatin1String("input-mouse") || icon == QLatin1String("input-tablet"))
        return QStringLiteral("computermouse");
    if (icon == QLatin1String("input-gaming"))
        return QStringLiteral("gamecontroller");
    if (icon == QLatin1String("phone"))
        return QStringLiteral("iphone");
    return QStringLiteral("wave.3.right.circle.fill");
}

void AccessoryBatteries::refreshIfStale(const QDateTime& now, bool force)
{
    // Even a forced refresh is dropped, not queued, while a read runs. m_last stays untouched
    // here, so the next call can try at once.
    if (m_inFlight || !m_bus.isConnected())
        return;
    // After a read at 12:00:00 a call at 12:00:29 returns and one at 12:00:30 reads. The last
    // condition covers a clock set back: without it, nothing would be read until the clock caught
    // up.
    if (!force && m_last.isValid() && m_last.secsTo(now) < interval && m_last <= now)
        return;
    m_last = now;
    read();
}

void AccessoryBatteries::read()
{
    m_inFlight = true;
    ++m_reads;
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                  QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                  QStringLiteral("GetManagedObjects"));
    // finished also comes for an error or the 3000 ms timeout, so m_inFlight is released in those
    // cases too.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // The watcher is still emitting its signal, so it can't be deleted on the spot.
        w->deleteLater();
        m_inFlight = false;
        const QDBusMessage reply = w->reply();
        QVector<AccessoryBattery> found;
        bool adapter = false;
        // On an error reply the list stays empty and adapter false, so devices vanish when BlueZ
        // does.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const auto objects = managedObjects(reply.arguments().first().value<QDBusArgument>());
            // QMap iterates by object path, which gives the same device order whatever the order
            // of the reply; the comparison below relies on it.
            for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
                if (it->contains(QStringLiteral("org.bluez.Adapter1")))
                    adapter = true;
                const auto device = it->constFind(QStringLiteral("org.bluez.Device1"));
                if (device == it->cend())
                    continue;
                AccessoryBattery b;
                b.address = device->value(QStringLiteral("Address")).toString();
                b.name = device->value(QStringLiteral("Alias"), device->value(QStringLiteral("Name"))).toString();
                b.symbol = symbolOf(device->value(QStringLiteral("Icon")).toString());
                b.connected = device->value(QStringLiteral("Connected")).toBool();
                const auto battery = it->constFind(QStringLiteral("org.bluez.Battery1"));
                if (battery != it->cend()) {
                    bool ok = false;
                    const int level = battery->value(QStringLiteral("Percentage")).toInt(&ok);
                    // A device without Battery1 is kept as well, at the default level of -1.
                    b.level = ok ? std::clamp(level, 0, 100) : -1;
                }
                found.push_back(b);
            }
        }
        // Set before the signal, so a slot that asks accessAllowed gets the answer of this same
        // reply.
        m_adapter = adapter;
        if (found != m_devices) {
            m_devices = found;
            emit changed();
        }
    });
}

} // namespace qv
