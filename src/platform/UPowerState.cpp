/*
 * Keeps a local copy of UPower's manager and display-device properties and turns it into a battery
 * snapshot on request. A change of the service's owner goes through follow(), which clears the
 * copy, subscribes to the new owner and starts two asynchronous reads. Their replies and later
 * signals meet in merge(), which updates the copy and emits changed(). snapshot() works from that
 * copy and makes no D-Bus call. Replies and signals need a running event loop in the object's
 * thread.
 */
#include "UPowerState.h"

#include "platform/BatteryReader.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <cmath>

namespace qv {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
constexpr uint kTypeBattery = 2;
constexpr uint kStateCharging = 1;

// Accepts the integer types D-Bus numbers arrive as. A missing property, a double or a string
// gives none rather than a converted 0.
std::optional<qint64> integer(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

UPowerState::UPowerState(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The watcher is set up before the current owner is asked for, so a service that starts in
    // between is not missed. Should both report the same owner, follow() just starts over.
    auto* watcher = new QDBusServiceWatcher(serviceName, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { follow(owner); });
    if (QDBusConnectionInterface* daemon = m_bus.interface()) {
        // This waits for the bus daemon, not for UPower, and does not start the service.
        const QDBusReply<QString> owner = daemon->serviceOwner(serviceName);
        if (owner.isValid())
            follow(owner.value());
    }
}

UPowerState& UPowerState::shared()
{
    // Never deleted, so no destructor runs against Qt or D-Bus during static destruction. The
    // object belongs to the thread that calls this first.
    static UPowerState* state = new UPowerState(QDBusConnection::systemBus());
    return *state;
}

void UPowerState::follow(const QString& owner)
{
    // The old subscriptions are tied to the old unique name, so they must go before m_owner is
    // overwritten.
    if (!m_owner.isEmpty()) {
        for (const QString& path : {managerPath, displayDevicePath})
            m_bus.disconnect(m_owner, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                             SLOT(propertiesChanged(QDBusMessage)));
    }
    m_owner = owner;
    m_onBattery.reset();
    m_display.clear();
    m_answered = false;
    // Listeners hear of the cleared state at once, so a reading from the previous owner does not
    // linger while the new one has yet to answer, or when there is none.
    emit changed();
    if (owner.isEmpty())
        return;
    // Subscribing comes before reading: a change made while GetAll is under way still arrives as a
    // signal.
    for (const QString& path : {managerPath, displayDevicePath}) {
        // Given the unique name, the bus delivers only the owner's signals.
        m_bus.connect(owner, path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(propertiesChanged(QDBusMessage)));
        readAll(owner, path);
    }
}

void UPowerState::readAll(const QString& owner, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(owner, path, kPropertiesInterface, QStringLiteral("GetAll"));
    // GetAll wants an interface name; the manager's interface is spelled like the service name.
    call << (path == managerPath ? serviceName : kDeviceInterface);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, owner, path](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *w;
        // A late reply from an owner since replaced is dropped, or it would mix old values into
        // the new copy.
        if (owner != m_owner || reply.isError())
            return;
        // Either of the two replies sets this. If the manager answers first, description() still
        // gives none, because Type is missing from m_display.
        m_answered = true;
        merge(path, reply.value());
    });
}

void UPowerState::propertiesChanged(const QDBusMessage& message)
{
    // The arguments are the interface, the changed properties and the invalidated names; the last
    // are not used.
    if (message.service() != m_owner || message.arguments().size() < 2)
        return;
    const QVariantMap changedProperties = qdbus_cast<QVariantMap>(message.arguments().at(1));
    merge(message.path(), changedProperties);
}

void UPowerState::merge(const QString& path, const QVariantMap& properties)
{
    // Signals carry just what changed, so keys that are absent keep their earlier value. A path
    // other than these two changes nothing and emits nothing.
    if (path == managerPath) {
        const QVariant v = properties.value(QStringLiteral("OnBattery"));
        if (v.typeId() == QMetaType::Bool)
            m_onBattery = v.toBool();
    } else if (path == displayDevicePath) {
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            m_display.insert(it.key(), it.value());
    } else {
        return;
    }
    emit changed();
}

std::optional<BatterySnapshot> UPowerState::snapshot() const
{
    if (m_owner.isEmpty() || !m_answered)
        return std::nullopt;
    return BatteryReader::fromDescription(description(m_onBattery, m_display));
}

std::optional<QVariantMap> UPowerState::description(const std::optional<bool>& onBattery, const QVariantMap& display)
{
    const std::optional<qint64> type = integer(display.value(QStringLiteral("Type")));
    const QVariant present = display.value(QStringLiteral("IsPresent"));
    // An empty optional differs from any number, so a missing Type ends here too, as does a
    // battery that is not present.
    if (type != kTypeBattery || present.typeId() != QMetaType::Bool || !present.toBool())
        return std::nullopt;
    QVariantMap d;
    const QVariant percentage = display.value(QStringLiteral("Percentage"));
    // A charge outside 0…100 is no reading: clamped, -5 would read as empty.
    if (percentage.typeId() == QMetaType::Double && std::isfinite(percentage.toDouble()) && percentage.toDouble() >= 0.0
        && percentage.toDouble() <= 100.0)
        d.insert(QStringLiteral("Current Capacity"), int(std::lround(percentage.toDouble())));
    // Until OnBattery is known the source counts as AC.
    d.insert(QStringLiteral("Power Source State"),
             onBattery.value_or(false) ? QStringLiteral("Battery Power") : QStringLiteral("AC Power"));
    d.insert(QStringLiteral("Is Charging"), integer(display.value(QStringLiteral("State"))) == kStateCharging);
    // Whole minutes, rounded down: 5430 seconds give 90, and 59 give 0, which is still stored.
    // Zero or negative seconds leave the key out, and the cap keeps the narrowing to int from
    // overflowing.
    const auto minutes = [&](const char* key) -> std::optional<int> {
        const std::optional<qint64> seconds = integer(display.value(QString::fromLatin1(key)));
        if (!seconds || *seconds <= 0)
            return std::nullopt;
        return int(std::min<qint64>(*seconds / 60, std::numeric_limits<int>::max()));
    };
    if (const std::optional<int> m = minutes("TimeToEmpty"))
        d.insert(QStringLiteral("Time to Empty"), *m);
    if (const std::optional<int> m = minutes("TimeToFull"))
        d.insert(QStringLiteral("Time to Full Charge"), *m);
    return d;
}

} // namespace qv
