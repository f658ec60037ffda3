/*
 * Checks how mounted volumes are found, described, refreshed and ejected, from the kernel's mount
 * table up to the service that publishes the list. The service tests replace the system with a
 * bundle of functions for mounts, capacities, devices and ejecting, so no real disk is touched.
 * Refresh times are passed in as arguments, so the intervals are tested without waiting, but the
 * reading itself is asynchronous and each test waits for it before looking at the volumes. The
 * UDisks client is tested separately against a fake service on a private bus.
 */
#include "platform/MountTable.h"
#include "platform/UDisks.h"
#include "services/disks/DiskService.h"
#include "support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using platform::MountTable::Mount;

// Of the ten lines three remain: the root, the exfat stick and the ext4 drive. Kernel and memory
// file systems, the EFI partition, the network share, the squashfs image and the unreadable line
// go. So does /srv/bound, a bind mount showing /home of the device already mounted at the root.
TEST(MountTable, LocalVolumesOnly)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("mountinfo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
            "23 22 0:21 / /proc rw shared:12 - proc proc rw\n"
            "24 22 259:1 / /boot/efi rw shared:2 - vfat /dev/nvme0n1p1 rw\n"
            "25 22 0:30 / /tmp rw shared:3 - tmpfs tmpfs rw\n"
            "26 22 0:40 / /mnt/share rw shared:4 - nfs4 server:/export rw\n"
            "27 22 8:17 / /media/me/My\\040Photos rw shared:5 - exfat /dev/sdb1 rw\n"
            "28 22 8:33 / /run/media/me/Alpha rw shared:6 - ext4 /dev/sdc1 rw\n"
            "29 22 259:2 /home /srv/bound rw shared:1 - ext4 /dev/nvme0n1p2 rw\n"
            "30 22 7:0 / /snap/core/1 ro shared:7 - squashfs /dev/loop0 ro\n"
            "garbage\n");
    // Closing flushes the text to disk; the reader opens the file again by name.
    f.close();
    const QList<Mount> mounts = platform::MountTable::read(f.fileName());
    ASSERT_EQ(mounts.size(), 3);
    EXPECT_EQ(mounts[0], (Mount{"/", "/dev/nvme0n1p2", "ext4"}));
    // The kernel writes a space in a path as the octal escape \040, which has to be decoded before
    // the path can be used.
    EXPECT_EQ(mounts[1].path, QStringLiteral("/media/me/My Photos"));
    EXPECT_EQ(mounts[2].path, QStringLiteral("/run/media/me/Alpha"));
    EXPECT_EQ(platform::MountTable::parseLine("1 2 3"), std::nullopt);
}

namespace {

// The mounts and the eject counter are held by pointer, so they must outlive the service and a
// test can change them between reads. The devices are copied in and stay fixed.
DiskService::System fakeSystem(QList<Mount>* mounts, QHash<QString, platform::UDisks::Device> devices, int* ejects)
{
    return {[mounts] { return *mounts; },
            [](const QString& path) -> std::optional<platform::MountTable::Capacity> {
                // A volume with no capacity at all; the list is expected to leave it out.
                if (path.endsWith(QLatin1String("empty")))
                    return platform::MountTable::Capacity{0, 0, 0};
                return platform::MountTable::Capacity{1000, 900, 800};
            },
            [devices] { return devices; },
            [ejects, mounts](const platform::UDisks::Device& d, QString*) {
                ++*ejects;
                // Stands in for the unmount: "/b/sdb1" is cut to "sdb1", which removes the mount
                // of /dev/sdb1, so the next read of the table no longer has it.
                mounts->removeIf([&d](const Mount& m) { return m.source.endsWith(d.block.section('/', -1)); });
                return true;
            }};
}

} // namespace

TEST(DiskService, OrderNamesRefreshAndEject)
{
    // Deliberately out of order. The volume called "unnamed" has no device entry, so its name has
    // to come from the last part of its path, while the one at /media/me/x is named by its device,
    // "Alpha".
    QList<Mount> mounts = {{"/media/me/beta", "/dev/sdb1", "ext4"},
                           {"/media/me/unnamed", "/dev/sdd1", "vfat"},
                           {"/", "/dev/nvme0n1p2", "ext4"},
                           {"/media/me/x", "/dev/sdc1", "ext4"},
                           {"/media/me/empty", "/dev/sde1", "ext4"}};
    platform::UDisks::Device root{"Zeta", true, false, "/b/nvme0n1p2", "/d/nvme", false, false};
    platform::UDisks::Device beta{"beta", false, true, "/b/sdb1", "/d/usb", true, true};
    platform::UDisks::Device alpha{"Alpha", false, false, "/b/sdc1", "/d/sata", false, false};
    int ejects = 0;
    DiskService service(fakeSystem(&mounts, {{"/dev/nvme0n1p2", root}, {"/dev/sdb1", beta}, {"/dev/sdc1", alpha}}, &ejects));
    const QList<DiskVolume> list = DiskService::readVolumes(fakeSystem(&mounts, {{"/dev/nvme0n1p2", root}, {"/dev/sdb1", beta}, {"/dev/sdc1", alpha}}, &ejects));
    QStringList names;
    for (const DiskVolume& v : list)
        names << v.name;
    // The volume at / leads although "Zeta" would sort last. The rest follow without regard to
    // case, since a plain comparison would also put capitals first but "Alpha" and "beta" must
    // read as one alphabet. The volume without capacity is missing.
    EXPECT_EQ(names, (QStringList{"Zeta", "Alpha", "beta", "unnamed"}));
    EXPECT_TRUE(list[0].isInternal);
    EXPECT_TRUE(list[2].isEjectable);
    // The third capacity number, the 800 available, is what counts as free, not the 900.
    EXPECT_EQ(list[0].free, 800);

    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    int changes = 0;
    QObject::connect(&service, &DiskService::volumesChanged, [&changes] { ++changes; });
    service.refresh(false, t0);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    EXPECT_EQ(changes, 1);
    // An unforced refresh is ignored until 20 seconds after the last one: at 19 seconds no read
    // starts, at 20 one does.
    service.refresh(false, t0.addSecs(19));
    EXPECT_FALSE(service.isReading());
    service.refresh(false, t0.addSecs(20));
    ASSERT_TRUE(service.isReading());
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    EXPECT_EQ(changes, 1); // the same list is not published again

    service.eject(service.volumes()[0]); // internal, not ejectable
    QCoreApplication::processEvents();
    EXPECT_EQ(ejects, 0);
    service.eject(service.volumes()[2]);
    // A successful eject makes the service read again by itself. The shorter list differs from the
    // published one, so a second change is signalled: five mounts, less the empty one and the
    // ejected "beta", leave three.
    ASSERT_TRUE(qv::test::waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(ejects, 1);
    EXPECT_EQ(service.volumes().size(), 3);
}

namespace {

// UDisks2 as far as the disk service asks it: the managed objects (a USB
// stick's block and drive) and the unmount and eject calls, recorded.
class FakeUDisks : public QDBusVirtualObject {
public:
    QStringList calls;
    QString introspect(const QString&) const override { return {}; }
    // Each call is recorded and answered. Unmount and PowerOff get an empty reply, which the
    // caller takes as success. Returning false would tell Qt that the message was not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls << message.path() + QLatin1Char(' ') + message.member();
        QDBusMessage reply = message.createReply();
        if (message.member() == QLatin1String("GetManagedObjects")) {
            QDBusArgument objects;
            // Builds the nested map GetManagedObjects returns: object path, then interface name,
            // then properties. Each entry must be closed before the next opens, and the map before
            // it goes into the reply.
            objects.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<QMap<QString, QVariantMap>>());
            const auto entry = [&objects](const char* path, const char* interface, const QVariantMap& properties) {
                objects.beginMapEntry();
                objects << QDBusObjectPath(QString::fromLatin1(path));
                objects << QMap<QString, QVariantMap>{{QString::fromLatin1(interface), properties}};
                objects.endMapEntry();
            };
            // The size of 10 takes in the closing NUL after the nine characters of "/dev/sdb1", as
            // UDisks sends its device paths. The client has to drop it, or the lookup by
            // "/dev/sdb1" would fail.
            entry("/org/freedesktop/UDisks2/block_devices/sdb1", "org.freedesktop.UDisks2.Block",
                  {{"Device", QByteArray("/dev/sdb1", 10)},
                   {"PreferredDevice", QByteArray("/dev/sdb1", 10)},
                   {"IdLabel", QStringLiteral("STICK")},
                   {"HintSystem", false},
                   {"Drive", QVariant::fromValue(QDBusObjectPath("/org/freedesktop/UDisks2/drives/Stick"))}});
            // A typical USB stick: the medium cannot be ejected but the drive can be powered off.
            // The client must still call it ejectable, and use PowerOff instead of Eject.
            entry("/org/freedesktop/UDisks2/drives/Stick", "org.freedesktop.UDisks2.Drive",
                  {{"Ejectable", false}, {"Removable", true}, {"CanPowerOff", true}, {"ConnectionBus", QStringLiteral("usb")}});
            objects.endMap();
            reply << QVariant::fromValue(objects);
        }
        return connection.send(reply);
    }
};

} // namespace

TEST(UDisks, LabelsAndEjectOverTheBus)
{
    QProcess daemon;
    // A bus of its own keeps the test independent of the desktop's disks. Without forking, the
    // daemon stays a child process that can be killed at the end, and its first line of output is
    // the address to connect to.
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("udisks"));
    FakeUDisks fake;
    // SubPath sends calls for the block and drive objects below this path to the same handler. The
    // object is registered before the name is claimed, so whoever sees the name finds it ready.
    ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), &fake,
                                             QDBusConnection::SubPath));
    ASSERT_TRUE(server.registerService(platform::UDisks::serviceName));
    // Blocking calls: the client runs on a thread of its own, as in the service.
    QHash<QString, platform::UDisks::Device> devices;
    bool ejected = false;
    QString why;
    QThread* thread = QThread::create([&] {
        platform::UDisks client(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        devices = client.devices();
        if (devices.contains(QStringLiteral("/dev/sdb1")))
            ejected = client.eject(devices.value(QStringLiteral("/dev/sdb1")), &why);
    });
    thread->start();
    // The results are plain variables written by the other thread, so they may be read only once
    // it has finished.
    ASSERT_TRUE(qv::test::waitUntil([&] { return thread->isFinished(); }, 15000));
    delete thread;
    ASSERT_TRUE(devices.contains(QStringLiteral("/dev/sdb1")));
    const platform::UDisks::Device stick = devices.value(QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(stick.label, QStringLiteral("STICK"));
    EXPECT_TRUE(stick.ejectable);
    EXPECT_FALSE(stick.internal);
    EXPECT_TRUE(ejected) << why.toStdString();
    // The order is part of the check: the file system is unmounted before the drive loses power.
    // There is a single GetManagedObjects because the device already carries the paths that eject
    // needs.
    EXPECT_EQ(fake.calls, (QStringList{"/org/freedesktop/UDisks2 GetManagedObjects",
                                       "/org/freedesktop/UDisks2/block_devices/sdb1 Unmount",
                                       "/org/freedesktop/UDisks2/drives/Stick PowerOff"}));
    // Qt keeps a named connection until it is disconnected by that name, even after the objects
    // using it are gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("udisks"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.kill();
    daemon.waitForFinished();
}

TEST(DiskService, TheSystemVolumeIsNeverEjectable)
{
    QList<Mount> mounts = {{"/", "/dev/sda2", "ext4"}, {"/media/me/Stick", "/dev/sdb1", "vfat"}};
    // A root on a removable drive (a live stick) says ejectable; the disk service does not offer it.
    platform::UDisks::Device root{"Live", false, true, "/b/sda2", "/d/usb", true, true};
    platform::UDisks::Device stick{"Stick", false, true, "/b/sdb1", "/d/usb2", true, true};
    int ejects = 0;
    const auto system = fakeSystem(&mounts, {{"/dev/sda2", root}, {"/dev/sdb1", stick}}, &ejects);
    const QList<DiskVolume> list = DiskService::readVolumes(system);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, QStringLiteral("/"));
    EXPECT_FALSE(list[0].isEjectable);
    EXPECT_TRUE(list[1].isEjectable);

    DiskService service(system);
    DiskVolume claimed = list[0];
    claimed.isEjectable = true; // even a volume handed in marked ejectable
    // The service must decide for itself that this is the system volume and not rely on the flag
    // it is handed.
    service.eject(claimed);
    // A wrongly started eject would run in the background, so it gets a moment to show itself
    // before the counter is checked.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(ejects, 0);
    EXPECT_FALSE(service.isReading());
}

TEST(DiskService, WatchingTheMountsARoundReadsTheCapacitiesAndKeepsTheTable)
{
    // Between the kernel's notices of a mount change the table stays: a
    // round reads the capacities again (a volume filling is published) and
    // a forced one, as the watcher and an eject ask, the table too.
    QList<Mount> mounts = {{"/", "/dev/nvme0n1p2", "ext4"}, {"/media/me/x", "/dev/sdc1", "ext4"}};
    // Atomic because the service may call these functions from a thread other than the test's.
    std::atomic<int> tables = 0;
    std::atomic<qint64> available = 800;
    // The device and eject functions are left empty: volumes must still be listed when nothing is
    // known about their drives.
    DiskService::System system{[&] {
                                   ++tables;
                                   return mounts;
                               },
                               [&](const QString&) { return std::optional(platform::MountTable::Capacity{1000, 900, available.load()}); },
                               {}, {}};
    // The second argument turns on watching, and with it a routine round reuses the mount table it
    // already has.
    DiskService service(system, true);
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    service.refresh(false, t0);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    ASSERT_EQ(service.volumes().size(), 2);
    EXPECT_EQ(tables, 1);

    available = 700;
    service.refresh(false, t0.addSecs(20));
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(service.volumes()[0].free, 700);

    // Changed only while no read is running, since the list has no lock.
    mounts.removeLast();
    // Only one second after the last round, so the force also overrides the 20-second interval.
    service.refresh(true, t0.addSecs(21));
    ASSERT_TRUE(qv::test::waitUntil([&] { return !service.isReading(); }));
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(service.volumes().size(), 1);
}
