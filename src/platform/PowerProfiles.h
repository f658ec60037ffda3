#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace qv {

// The power profile power-profiles-daemon holds (under its old or its new
// bus name): the low-power mode of this machine is its "power-saver"
// profile. Read when a name appears, then kept from PropertiesChanged
// signals of the name's owner only; never blocks on the daemon.
class PowerProfiles : public QObject {
    Q_OBJECT
public:
    struct Service {
        QString name, path;
    };
    static const Service legacy;  // net.hadess.PowerProfiles
    static const Service current; // org.freedesktop.UPower.PowerProfiles

    explicit PowerProfiles(QDBusConnection bus, QObject* parent = nullptr);
    // On the system bus, made on first use.
    static PowerProfiles& shared();

    // The saver profile is active under either name.
    bool lowPower() const { return m_active[0] == saverProfile || m_active[1] == saverProfile; }
    static inline const QString saverProfile = QStringLiteral("power-saver");

signals:
    void changed();

private slots:
    void propertiesChanged(const QDBusMessage& message);

private:
    void follow(int which, const QString& owner);
    void set(int which, const QString& profile);

    QDBusConnection m_bus;
    QString m_owner[2];
    QString m_active[2];
};

} // namespace qv
