/*
 * Fetches UDisks2's whole object tree in one D-Bus call and flattens it into a table keyed by
 * device path, joining a block device with the properties of the drive it sits on. The object
 * paths stored in a Device are where eject() later sends its calls, so a Device should come from
 * devices(). Both methods hold up the calling thread until a reply or a timeout. A failed listing
 * yields an empty table, a failed eject false.
 */
#include "UDisks.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace qv::platform {

namespace {

using Properties = QVariantMap;
using Interfaces = QMap<QString, Properties>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kLoop = QStringLiteral("org.freedesktop.UDisks2.Loop");
constexpr int kTimeoutMs = 3000;

void registerTypes()
{
    // The initializer of a function-local static runs once per process, however many UDisks
    // objects are made.
    static const bool done = [] {
        qDBusRegisterMetaType<Properties>();
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objects>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(done);
}

// "ay" device paths end in a NUL.
QString bytesPath(const QVariant& v)
{
    QByteArray bytes = v.toByteArray();
    // One trailing NUL is dropped, so "/dev/sda1\0" becomes "/dev/sda1". A missing property gives
    // an empty string, which devices() leaves out of the table.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromLocal8Bit(bytes);
}

// A missing key reads as false, so a block without a known drive has all its drive flags off.
bool flag(const Properties& p, const char* key) { return p.value(QString::fromLatin1(key)).toBool(); }

} // namespace

UDisks::UDisks(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    registerTypes();
}

QHash<QString, UDisks::Device> UDisks::devices() const
{
    QHash<QString, Device> byPath;
    if (!m_bus.isConnected())
        return byPath;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, QStringLiteral("/org/freedesktop/UDisks2"),
                                                      QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                      QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return byPath;
    const Objects objects = qdbus_cast<Objects>(reply.arguments().first());
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // Objects without the Block interface get no entry of their own; drives are looked up from
        // their blocks below.
        const auto block = it->constFind(kBlock);
        if (block == it->cend())
            continue;
        Device d;
        d.block = it.key().path();
        d.loop = it->contains(kLoop);
        d.label = block->value(QStringLiteral("IdLabel")).toString();
        d.drive = qvariant_cast<QDBusObjectPath>(block->value(QStringLiteral("Drive"))).path();
        // An empty string is no valid object path, so "/" stands in for it; UDisks2 itself uses
        // "/" for a block without a drive.
        const Interfaces drive = objects.value(QDBusObjectPath(d.drive.isEmpty() ? QStringLiteral("/") : d.drive));
        const Properties driveProperties = drive.value(kDrive);
        d.driveEjectable = flag(driveProperties, "Ejectable");
        d.canPowerOff = flag(driveProperties, "CanPowerOff");
        const bool removable = flag(driveProperties, "Removable") || flag(driveProperties, "MediaRemovable");
        d.ejectable = d.driveEjectable || removable;
        // The hint counts only when neither removable flag is set. A drive with Ejectable and
        // HintSystem alone is therefore both ejectable and internal.
        d.internal = !removable && flag(*block, "HintSystem");
        QStringList paths = {bytesPath(block->value(QStringLiteral("Device"))),
                             bytesPath(block->value(QStringLiteral("PreferredDevice")))};
        const QVariant links = block->value(QStringLiteral("Symlinks"));
        for (const QByteArray& link : qdbus_cast<QList<QByteArray>>(links))
            paths << bytesPath(link);
        // The same Device is stored under all its names, so a mount table may use any of them. A
        // path listed twice just overwrites its equal.
        for (const QString& path : paths)
            if (!path.isEmpty())
                byPath.insert(path, d);
    }
    return byPath;
}

bool UDisks::eject(const Device& device, QString* reason) const
{
    const auto call = [&](const QString& path, const QString& interface, const QString& method) {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
        message << QVariantMap();
        // Thirty seconds instead of kTimeoutMs, since an unmount may first have to write out
        // cached data.
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 30000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        if (reason)
            *reason = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return false;
    };
    // Unmounting comes first, and its failure ends the eject with loop device and drive untouched.
    if (device.block.isEmpty() || !call(device.block, kFilesystem, QStringLiteral("Unmount")))
        return false;
    if (device.loop)
        return call(device.block, kLoop, QStringLiteral("Delete"));
    if (device.drive.isEmpty() || device.drive == QLatin1String("/"))
        return true;
    // Eject wins where a drive offers both; PowerOff serves drives that cannot eject.
    if (device.driveEjectable)
        return call(device.drive, kDrive, QStringLiteral("Eject"));
    if (device.canPowerOff)
        return call(device.drive, kDrive, QStringLiteral("PowerOff"));
    return true;
}

} // namespace qv::platform
