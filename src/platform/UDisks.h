#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <optional>

namespace qv::platform {

// What UDisks2 knows of the machine's block devices, and the eject it
// performs for the user. Blocking calls with a short timeout: used off the
// main thread.
class UDisks {
public:
    struct Device {
        QString label;
        bool internal = false;
        bool ejectable = false;
        QString block; // object paths
        QString drive;
        bool canPowerOff = false;
        bool driveEjectable = false;
        bool loop = false; // a disk image: deleted after the unmount
    };
    static inline const QString serviceName = QStringLiteral("org.freedesktop.UDisks2");

    explicit UDisks(QDBusConnection bus = QDBusConnection::systemBus());

    // By every device path a block answers to (its device, preferred
    // device and links). Empty without UDisks2.
    QHash<QString, Device> devices() const;
    // Unmounts the file system (never forced), then ejects the drive (or
    // powers it off); a disk image's loop device is deleted instead.
    // False with the service's reason on failure.
    bool eject(const Device& device, QString* reason) const;

private:
    QDBusConnection m_bus;
};

} // namespace qv::platform
