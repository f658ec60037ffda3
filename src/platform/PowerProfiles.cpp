/*
 * Follows the active power profile under two bus names, each with its own slot for owner and
 * profile. Every owner change goes through follow(), which clears the slot, subscribes to the new
 * owner's signals and asks for the present value. Replies and signals both end in set(), which
 * emits changed() only when lowPower() flips.
 */
#include "PowerProfiles.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace qv {

namespace {
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kActiveProfile = QStringLiteral("ActiveProfile");
} // namespace

const PowerProfiles::Service PowerProfiles::legacy{QStringLiteral("net.hadess.PowerProfiles"),
                                                   QStringLiteral("/net/hadess/PowerProfiles")};
const PowerProfiles::Service PowerProfiles::current{QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
                                                    QStringLiteral("/org/freedesktop/UPower/PowerProfiles")};

PowerProfiles::PowerProfiles(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // Without a bus both slots stay empty and lowPower() stays false.
    if (!m_bus.isConnected())
        return;
    const Service* services[2] = {&legacy, &current};
    for (int which = 0; which < 2; ++which) {
        // The watcher is made before the present owner is asked for, so an owner change in between
        // is not missed.
        auto* watcher = new QDBusServiceWatcher(services[which]->name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this, which](const QString&, const QString&, const QString& owner) { follow(which, owner); });
        if (QDBusConnectionInterface* daemon = m_bus.interface()) {
            // This waits for the bus daemon's answer, not the profile daemon's; a name without an
            // owner gives an invalid reply.
            const QDBusReply<QString> owner = daemon->serviceOwner(services[which]->name);
            if (owner.isValid())
                follow(which, owner.value());
        }
    }
}

PowerProfiles& PowerProfiles::shared()
{
    // Never deleted, so the reference stays valid through static destruction.
    static PowerProfiles* profiles = new PowerProfiles(QDBusConnection::systemBus());
    return *profiles;
}

void PowerProfiles::follow(int which, const QString& owner)
{
    const Service& service = which == 0 ? legacy : current;
    // Needs the old owner's name, so it must come before m_owner is overwritten.
    if (!m_owner[which].isEmpty())
        m_bus.disconnect(m_owner[which], service.path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                         SLOT(propertiesChanged(QDBusMessage)));
    // The former owner's profile is forgotten at once; if the Get below fails, the slot stays
    // empty.
    m_owner[which] = owner;
    set(which, QString());
    if (owner.isEmpty())
        return;
    // Given the unique name, the bus delivers only the owner's signals.
    m_bus.connect(owner, service.path, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QDBusMessage)));
    // Asked only after the signal is connected, so a change made while the call is under way still
    // arrives.
    QDBusMessage call = QDBusMessage::createMethodCall(owner, service.path, kPropertiesInterface, QStringLiteral("Get"));
    call << service.name << kActiveProfile;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 2000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, which, owner](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // The owner may have changed while the call was pending; a late reply must not fill the
        // new owner's slot.
        if (owner != m_owner[which] || reply.isError())
            return;
        const QVariant v = reply.value().variant();
        set(which, v.typeId() == QMetaType::QString ? v.toString() : QString());
    });
}

void PowerProfiles::propertiesChanged(const QDBusMessage& message)
{
    // An unowned slot holds an empty string, which must not match a message without a sender.
    const int which = message.service() == m_owner[0] && !m_owner[0].isEmpty() ? 0
                      : message.service() == m_owner[1] && !m_owner[1].isEmpty() ? 1
                                                                                 : -1;
    if (which < 0 || message.arguments().size() < 2)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    const auto it = changed.constFind(kActiveProfile);
    // A signal about other properties leaves the stored profile alone; a value that is not a
    // string clears it.
    if (it != changed.cend())
        set(which, it->typeId() == QMetaType::QString ? it->toString() : QString());
}

void PowerProfiles::set(int which, const QString& profile)
{
    // Compares the combined answer: if one slot already holds "power-saver", the other switching
    // to it emits nothing.
    const bool before = lowPower();
    m_active[which] = profile;
    if (lowPower() != before)
        emit changed();
}

} // namespace qv
