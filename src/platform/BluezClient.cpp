/*
 * Mirrors BlueZ's adapters, devices and batteries in two hashes keyed by object path, and sends it
 * commands. follow() starts each round: it drops what the last owner of the name left, subscribes
 * to the new owner's signals and has readObjects() fetch the full set. The reply and later signals
 * all go through merge(), which changes only the properties it is given. Replies arrive through
 * pending-call watchers on the event loop, so the handlers that fill the cache compare the sender
 * or the owner they asked with m_owner first. Listeners hear of cache changes from signals and
 * full reads through changed().
 */
#include "platform/BluezClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <algorithm>

namespace qv::platform {

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kBattery = QStringLiteral("org.bluez.Battery1");
// Also the limit for switching the adapter's power, which goes through Properties.Set.
constexpr int kReadTimeoutMs = 5000;
// A connection may take a while: the device has to wake and answer.
constexpr int kConnectTimeoutMs = 30000;

using Interfaces = QMap<QString, QVariantMap>;

// a{sa{sv}} read by hand: a peer may send anything, and a wrong shape reads as nothing.
std::optional<Interfaces> interfacesFrom(const QDBusArgument& arg)
{
    // currentSignature() describes what stands at the read position. The check therefore serves
    // both a signal's own argument and the inner map that readObjects() reaches after reading an
    // object path. On success the argument is left just past the map, ready for the caller's
    // endMapEntry().
    if (arg.currentSignature() != QLatin1String("a{sa{sv}}"))
        return std::nullopt;
    Interfaces out;
    arg.beginMap();
    while (!arg.atEnd()) {
        arg.beginMapEntry();
        QString name;
        QVariantMap properties;
        arg >> name >> properties;
        arg.endMapEntry();
        out.insert(name, properties);
    }
    arg.endMap();
    return out;
}

// Removes one D-Bus variant wrapper, as found around the value in a Properties.Get reply. A value
// without a wrapper passes through unchanged, so callers needn't know which kind they hold.
QVariant plain(const QVariant& v)
{
    return v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

} // namespace

BluezClient::BluezClient(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a bus the object stays inert: the owner remains empty, so commands fail at once and
    // the lists are empty.
    if (!m_bus.isConnected())
        return;
    // Watching starts before the owner is asked for, so that a change between the two steps isn't
    // missed.
    auto* watcher = new QDBusServiceWatcher(serviceName, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { follow(owner); });
    askOwner();
}

BluezClient& BluezClient::shared()
{
    // Allocated and never deleted, so it isn't destroyed during static destruction at exit. As a
    // QObject it belongs to the thread that makes the first call, and that thread's event loop has
    // to run for replies and signals to arrive.
    static BluezClient* client = new BluezClient(QDBusConnection::systemBus());
    return *client;
}

void BluezClient::askOwner()
{
    // Asked, not waited for: the bus daemon may be slow too.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << serviceName;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kReadTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QString> reply = *w;
        // An owner already set by the watcher is kept over this reply. An error, as when nobody
        // owns the name, leaves the owner empty until the watcher reports one.
        if (!reply.isError() && m_owner.isEmpty())
            follow(reply.value());
    });
}

// The one place where m_owner changes. An empty owner means BlueZ left the bus: the cache is
// emptied and nothing new is subscribed. A restart, say from ":1.42" to ":1.57", runs both halves,
// and the same owner reported twice does nothing.
void BluezClient::follow(const QString& owner)
{
    if (owner == m_owner)
        return;
    if (!m_owner.isEmpty()) {
        // These must name the same sender, path, interface and slot as the connects below, or the
        // old subscriptions would remain.
        m_bus.disconnect(m_owner, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                         SLOT(interfacesAdded(QDBusMessage)));
        m_bus.disconnect(m_owner, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                         SLOT(interfacesRemoved(QDBusMessage)));
        m_bus.disconnect(m_owner, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(propertiesChanged(QDBusMessage)));
    }
    m_owner = owner;
    // Cleared together with the cache, so answered() doesn't vouch for the previous owner's
    // objects while the new read is under way.
    m_answered = false;
    m_adapters.clear();
    m_devices.clear();
    // Sent while the cache is empty, so listeners drop the old devices even if the new owner never
    // answers.
    emit changed();
    if (owner.isEmpty())
        return;
    // Given the unique name, the bus delivers only the owner's signals.
    m_bus.connect(owner, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(owner, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(interfacesRemoved(QDBusMessage)));
    // The empty path matches every object of this owner, since each device and adapter sends the
    // signal from its own path.
    m_bus.connect(owner, QString(), kProperties, QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
    // Asked after the subscriptions: an object added between a read and a later subscription would
    // be lost.
    readObjects();
}

void BluezClient::readObjects()
{
    // Copied into the handler, because m_owner may have changed by the time the reply comes.
    const QString owner = m_owner;
    QDBusMessage ask = QDBusMessage::createMethodCall(owner, QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects"));
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kReadTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // A late reply from a previous owner would put its objects into the new owner's cache.
        // Errors and timeouts end here too, with m_answered still false.
        if (owner != m_owner || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QVariant first = reply.arguments().constFirst();
        if (first.userType() != qMetaTypeId<QDBusArgument>())
            return;
        const QDBusArgument arg = first.value<QDBusArgument>();
        // Checked before reading, since the calls below expect exactly this nesting: object path,
        // then interface name, then properties.
        if (arg.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
            return;
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            QDBusObjectPath path;
            arg >> path;
            const auto interfaces = interfacesFrom(arg);
            arg.endMapEntry();
            if (interfaces)
                mergeAll(path.path(), *interfaces);
        }
        arg.endMap();
        // Set even when the map held no objects: BlueZ without an adapter has still answered.
        m_answered = true;
        emit changed();
    });
}

// Compares unique bus names, which is what m_owner holds. The test for an empty owner keeps a
// message without a sender from matching while there is no owner.
bool BluezClient::fromOwner(const QDBusMessage& message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void BluezClient::interfacesAdded(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    // The count and types are tested before the values are taken out, so a malformed signal is
    // dropped whole.
    if (!fromOwner(message) || args.size() < 2 || args[0].userType() != qMetaTypeId<QDBusObjectPath>()
        || args[1].userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QString path = args[0].value<QDBusObjectPath>().path();
    const auto interfaces = interfacesFrom(args[1].value<QDBusArgument>());
    if (!interfaces)
        return;
    // The path may be known already: a Battery1 that appears later on a known device is added to
    // that device's entry.
    mergeAll(path, *interfaces);
    emit changed();
}

void BluezClient::interfacesRemoved(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (!fromOwner(message) || args.size() < 2 || args[0].userType() != qMetaTypeId<QDBusObjectPath>())
        return;
    const QString path = args[0].value<QDBusObjectPath>().path();
    const QStringList gone = args[1].toStringList();
    // Collects whether the cache really changed, so removing interfaces or paths not held here
    // sends no changed().
    bool any = false;
    if (gone.contains(kAdapter))
        any |= m_adapters.remove(path) > 0;
    if (gone.contains(kDevice))
        any |= m_devices.remove(path) > 0;
    // Losing only the battery keeps the device. The contains() test matters because operator[]
    // would otherwise create an empty device, for instance when Device1 was removed just above.
    if (gone.contains(kBattery) && m_devices.contains(path)) {
        m_devices[path].hasBattery = false;
        m_devices[path].battery.reset();
        any = true;
    }
    if (any)
        emit changed();
}

void BluezClient::propertiesChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (!fromOwner(message) || args.size() < 2 || args[0].userType() != QMetaType::QString
        || args[1].userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument arg = args[1].value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("a{sv}"))
        return;
    const QString interface = args[0].toString();
    if (interface != kAdapter && interface != kDevice && interface != kBattery)
        return;
    // Only objects already known change: an adapter or device appears through InterfacesAdded.
    const QString path = message.path();
    if ((interface == kAdapter && !m_adapters.contains(path)) || (interface != kAdapter && !m_devices.contains(path)))
        return;
    // The map holds only the properties that changed, and merge() leaves the others as they were.
    // The signal's list of invalidated names isn't read.
    merge(path, interface, qdbus_cast<QVariantMap>(arg));
    emit changed();
}

// Goes by the stored type: a byte of 87 gives 87, while the string "87" or a double gives none.
std::optional<int> BluezClient::percentage(const QVariant& value)
{
    const QVariant v = plain(value);
    switch (v.typeId()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // An unsigned 64-bit value is capped at 1000 before it becomes signed. The cap lies above
        // 100, so a huge value is still turned down below and not taken for a level.
        const qint64 n = v.typeId() == QMetaType::ULongLong ? qint64(std::min<quint64>(v.toULongLong(), 1000)) : v.toLongLong();
        // Outside 0…100 is no reading: clamped, 150 would read as full.
        if (n < 0 || n > 100)
            return std::nullopt;
        return int(n);
    }
    default:
        return std::nullopt;
    }
}

// Applies one interface's properties to the cache. A key that is absent, or for most fields of the
// wrong type, leaves the old value. A device's Name fills the alias only while that is empty, so a
// later Name doesn't replace an Alias. Sends no signal: callers emit changed() once after all
// their merges.
void BluezClient::merge(const QString& path, const QString& interface, const QVariantMap& properties)
{
    const auto has = [&](const char* key) { return properties.contains(QLatin1String(key)); };
    const auto value = [&](const char* key) { return plain(properties.value(QLatin1String(key))); };
    if (interface == kAdapter) {
        // operator[] adds an adapter not yet known, as unpowered, so it counts for hasAdapter()
        // even without a Powered property.
        bool& powered = m_adapters[path];
        if (has("Powered") && value("Powered").typeId() == QMetaType::Bool)
            powered = value("Powered").toBool();
        return;
    }
    if (interface != kDevice && interface != kBattery)
        return;
    // A battery never creates a device; without this, the next line would add one with no address
    // or name.
    if (interface == kBattery && !m_devices.contains(path))
        return;
    BluezDevice& d = m_devices[path];
    d.path = path;
    if (interface == kBattery) {
        d.hasBattery = true;
        // An out-of-range or non-integer level clears the earlier one, while a missing key keeps
        // it. So hasBattery can be true with no level.
        if (has("Percentage"))
            d.battery = percentage(value("Percentage"));
        return;
    }
    const auto text = [&](const char* key, QString& into) {
        if (has(key) && value(key).typeId() == QMetaType::QString)
            into = value(key).toString();
    };
    const auto flag = [&](const char* key, bool& into) {
        if (has(key) && value(key).typeId() == QMetaType::Bool)
            into = value(key).toBool();
    };
    text("Address", d.address);
    text("Icon", d.icon);
    flag("Paired", d.paired);
    flag("Connected", d.connected);
    // The alias is what the user named the device; the name is the device's own.
    if (has("Alias") && value("Alias").typeId() == QMetaType::QString)
        d.alias = value("Alias").toString();
    else if (d.alias.isEmpty())
        text("Name", d.alias);
    if (has("Class") && value("Class").typeId() == QMetaType::UInt)
        d.deviceClass = value("Class").toUInt();
}

void BluezClient::mergeAll(const QString& path, const QMap<QString, QVariantMap>& interfaces)
{
    // The device first: its battery belongs to a device already known.
    if (interfaces.contains(kDevice))
        merge(path, kDevice, interfaces.value(kDevice));
    // QMap runs in key order, where "org.bluez.Battery1" comes before "org.bluez.Device1". A plain
    // loop would offer the battery first, and merge() would drop it for a new device.
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        if (it.key() != kDevice)
            merge(path, it.key(), it.value());
}

bool BluezClient::powered() const
{
    if (m_adapters.isEmpty())
        return false;
    QStringList paths = m_adapters.keys();
    // QHash has no fixed order, so the paths are sorted to make "first" steady: ".../hci0" before
    // ".../hci1". setPowered() picks the same way, so the state shown and the switch concern the
    // same adapter.
    std::sort(paths.begin(), paths.end());
    return m_adapters.value(paths.constFirst());
}

// Returns copies, so the list stays valid when the cache changes afterwards.
QList<BluezDevice> BluezClient::devices() const
{
    QList<BluezDevice> out = m_devices.values();
    std::sort(out.begin(), out.end(), [](const BluezDevice& a, const BluezDevice& b) { return a.path < b.path; });
    return out;
}

// Reduces each stored address to lower-case hex digits: "AA:BB:CC:DD:EE:FF" becomes
// "aabbccddeeff". The argument is compared as it is, so it must already have that form. A device
// without an address never matches, not even an empty argument.
QString BluezClient::pathOf(const QString& normalizedAddress) const
{
    for (const BluezDevice& d : devices()) {
        QString key;
        for (const QChar c : d.address.toLower())
            if (c.isDigit() || (c >= u'a' && c <= u'f'))
                key += c;
        if (!key.isEmpty() && key == normalizedAddress)
            return d.path;
    }
    return {};
}

// Sends one command to the current owner. `done` may be empty. With no owner or path it runs
// before this method returns; otherwise it runs later from the event loop, with an empty error
// name on success. Callers must cope with both.
void BluezClient::call(const QString& path, const QString& interface, const QString& method, const QVariantList& args,
                       int timeoutMs, Done done)
{
    if (m_owner.isEmpty() || path.isEmpty()) {
        if (done)
            done(false, QStringLiteral("org.bluez is not on the bus"));
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(m_owner, path, interface, method);
    message.setArguments(args);
    // The watcher is a child of this object, so if the client is destroyed first, `done` isn't
    // called.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (done)
            done(reply.type() == QDBusMessage::ReplyMessage, reply.errorName());
    });
}

// Success doesn't touch the cache. The device's connected flag changes when BlueZ reports it
// through PropertiesChanged.
void BluezClient::connectDevice(const QString& path, Done done)
{
    call(path, kDevice, QStringLiteral("Connect"), {}, kConnectTimeoutMs, std::move(done));
}

void BluezClient::disconnectDevice(const QString& path, Done done)
{
    call(path, kDevice, QStringLiteral("Disconnect"), {}, kConnectTimeoutMs, std::move(done));
}

void BluezClient::setPowered(bool on, Done done)
{
    QString adapter;
    if (!m_adapters.isEmpty()) {
        QStringList paths = m_adapters.keys();
        std::sort(paths.begin(), paths.end());
        adapter = paths.constFirst();
    }
    // With no adapter the path is empty, and call() reports the failure at once. Properties.Set
    // takes a variant as its third argument, hence the QDBusVariant around the bool.
    call(adapter, kProperties, QStringLiteral("Set"), {kAdapter, QStringLiteral("Powered"), QVariant::fromValue(QDBusVariant(on))},
         kReadTimeoutMs, std::move(done));
}

// `done` is called without a test, so it must hold a function. It runs before this method returns
// when no connected device has a battery, otherwise once after the last reply.
void BluezClient::readBatteries(std::function<void(const QHash<QString, int>&)> done)
{
    QStringList paths;
    for (const BluezDevice& d : devices())
        if (d.connected && d.hasBattery)
            paths << d.path;
    if (paths.isEmpty()) {
        done({});
        return;
    }
    // Shared by the handlers of one round. Each holds a reference, so it lives until the last has
    // run, and overlapping rounds keep separate counts.
    struct Pass {
        int left = 0;
        QHash<QString, int> levels;
        std::function<void(const QHash<QString, int>&)> done;
    };
    auto pass = std::make_shared<Pass>();
    pass->left = int(paths.size());
    pass->done = std::move(done);
    const QString owner = m_owner;
    for (const QString& path : paths) {
        QDBusMessage ask = QDBusMessage::createMethodCall(owner, path, kProperties, QStringLiteral("Get"));
        ask << kBattery << QStringLiteral("Percentage");
        auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kReadTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pass, path, owner](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (owner == m_owner && reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                const auto level = percentage(reply.arguments().constFirst());
                // The device may have gone while the reply was on its way, and operator[] would
                // bring it back as an empty entry.
                if (level && m_devices.contains(path)) {
                    pass->levels.insert(path, *level);
                    m_devices[path].battery = level;
                }
            }
            // Counted outside the checks, so errors and timeouts count as well. With three devices
            // and one that never answers, `left` goes 3, 2, 1, 0, and `done` gets two levels once
            // the third call times out.
            if (--pass->left == 0)
                pass->done(pass->levels);
        });
    }
}

} // namespace qv::platform
