/*
 * Runs the UPower and power profile readers against fake services on a private D-Bus daemon, and
 * feeds the uevent listener through a socket pair. In the bus tests an owner connection registers
 * the fake objects and then the service name, and the reader under test gets a connection of its
 * own. The fakes' fields supply the values of the first read; later changes are signals built by
 * hand, which leave those fields alone. Results arrive through the event loop, so the tests wait
 * for them with waitUntil. How properties turn into a battery snapshot is also checked from a
 * table, without a bus.
 */
#include "platform/BatteryReader.h"
#include "platform/PowerProfiles.h"
#include "platform/PowerSupplyEvents.h"
#include "platform/UPowerState.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include "support/TestEnv.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// What UPower serves, recorded: the manager and the display device.
class FakeUPowerManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower")
    Q_PROPERTY(bool OnBattery MEMBER onBattery)
public:
    bool onBattery = true;
};

// These fields are what a reader sees before any signal: 57.4 percent is expected as 57, and 7200
// seconds as 120 minutes.
class FakeUPowerDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(uint Type MEMBER type)
    Q_PROPERTY(bool IsPresent MEMBER isPresent)
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(qlonglong TimeToEmpty MEMBER timeToEmpty)
    Q_PROPERTY(qlonglong TimeToFull MEMBER timeToFull)
public:
    uint type = 2;
    bool isPresent = true;
    double percentage = 57.4;
    uint state = 2;
    qlonglong timeToEmpty = 7200;
    // Zero seconds means that the time is not known; the snapshot shows it as -1.
    qlonglong timeToFull = 0;
};

// A private bus daemon standing in for the system bus.
struct UPowerBus : ::testing::Test {
    QProcess daemon;
    QString address;
    FakeUPowerManager manager;
    FakeUPowerDevice device;

    // A failed assertion here keeps the test body from running, but TearDown still follows.
    void SetUp() override
    {
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        // The daemon writes its address to standard output, and no connection can be made before
        // that line has been read.
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        // Qt keeps a named connection until it is told to drop it, so the names collected by
        // connect() are let go here, before the daemon is killed.
        for (const QString& name : std::as_const(names))
            QDBusConnection::disconnectFromBus(name);
        daemon.kill();
        daemon.waitForFinished();
    }
    // Connections are named per daemon: Qt hands out an open connection of
    // the same name whatever address is asked for (a test run again met the
    // connection to its first, gone daemon).
    QDBusConnection connect(const QString& name)
    {
        names << name + QLatin1Char('@') + address;
        return QDBusConnection::connectToBus(address, names.constLast());
    }
    QStringList names;
    void serve(QDBusConnection bus)
    {
        // The objects come before the service name, so a reader that reacts to the name appearing
        // finds the properties already served.
        ASSERT_TRUE(bus.registerObject(UPowerState::managerPath, &manager, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(bus.registerObject(UPowerState::displayDevicePath, &device, QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(bus.registerService(UPowerState::serviceName));
    }
    // Sends from whichever connection is given, so a test can signal as a stranger or with a value
    // of the wrong type.
    static void changed(QDBusConnection bus, const QString& path, const QString& interface, const QVariantMap& values)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"), "PropertiesChanged");
        // PropertiesChanged has the signature sa{sv}as: the last list, of invalidated properties,
        // is empty here but still has to be sent.
        signal << interface << values << QStringList();
        bus.send(signal);
    }
};

// The snapshot expected while discharging, with the time left in minutes; the final -1 is the
// unknown time to full.
BatterySnapshot onBattery(int percent, int empty) { return {percent, false, false, true, empty, -1}; }

} // namespace

TEST_F(UPowerBus, FollowsTheOwnersSignalsOnly)
{
    QDBusConnection owner = connect("owner");
    serve(owner);
    QDBusConnection intruder = connect("intruder");
    UPowerState state(connect("reader"));
    ASSERT_TRUE(qv::test::waitUntil([&] { return state.snapshot() == onBattery(57, 120); }));

    // The intruder does not own the service name. If its signal were taken, isPluggedIn would be
    // true in the snapshot compared below.
    changed(intruder, UPowerState::managerPath, UPowerState::serviceName, {{"OnBattery", false}});
    changed(owner, UPowerState::displayDevicePath, "org.freedesktop.UPower.Device",
            {{"Percentage", 58.0}, {"State", 1u}, {"TimeToEmpty", qlonglong(0)}});
    ASSERT_TRUE(qv::test::waitUntil([&] { return state.snapshot() && state.snapshot()->percent == 58; }));
    // TimeToEmpty of 0 turns the earlier 120 into -1, and State 1 sets the charging flag;
    // isPluggedIn stays false because OnBattery has not changed.
    EXPECT_EQ(state.snapshot(), (BatterySnapshot{58, true, false, true, -1, -1}));

    // Wrong types are passed over; the value before stays.
    changed(owner, UPowerState::managerPath, UPowerState::serviceName, {{"OnBattery", QStringLiteral("no")}});
    // Signals from one connection arrive in the order sent, so once this one shows, the wrongly
    // typed one has been dealt with.
    changed(owner, UPowerState::managerPath, UPowerState::serviceName, {{"OnBattery", false}});
    ASSERT_TRUE(qv::test::waitUntil([&] { return state.snapshot() && state.snapshot()->isPluggedIn; }));

    // UPower goes away: nothing is known until it is back.
    owner.unregisterService(UPowerState::serviceName);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !state.snapshot(); }));
}

TEST_F(UPowerBus, NoServiceNoSnapshot)
{
    UPowerState state(connect("lonely"));
    QCoreApplication::processEvents();
    EXPECT_EQ(state.snapshot(), std::nullopt);
}

TEST(UPowerDescription, DisplayDeviceProperties)
{
    // In the charging case 12.5 percent rounds up to 13 and 2880 seconds become 48 minutes;
    // TimeToEmpty is left out and so reads as -1.
    const QVariantMap battery = {{"Type", 2u}, {"IsPresent", true}, {"Percentage", 12.5}, {"State", 1u},
                                 {"TimeToFull", qlonglong(2880)}};
    // Two outcomes are told apart: without a present battery the whole snapshot stays at its
    // defaults, while an unusable percentage becomes -1 and the battery still counts as there.
    const struct {
        const char* what;
        std::optional<bool> onBattery;
        QVariantMap display;
        BatterySnapshot expected;
    } cases[] = {
        {"no display device", true, {}, BatterySnapshot{}},
        {"a line-power device", false, {{"Type", 1u}, {"IsPresent", true}}, BatterySnapshot{}},
        {"not present", false, {{"Type", 2u}, {"IsPresent", false}, {"Percentage", 50.0}}, BatterySnapshot{}},
        {"charging", false, battery, {13, true, true, true, -1, 48}},
        {"percentage of the wrong type", true, {{"Type", 2u}, {"IsPresent", true}, {"Percentage", "50"}},
         {-1, false, false, true, -1, -1}},
        // Outside 0…100 is no reading: clamping -5 would read as empty.
        {"percentage above the range", true, {{"Type", 2u}, {"IsPresent", true}, {"Percentage", 150.0}},
         {-1, false, false, true, -1, -1}},
        {"percentage below the range", true, {{"Type", 2u}, {"IsPresent", true}, {"Percentage", -5.0}},
         {-1, false, false, true, -1, -1}},
        {"percentage not a number", true, {{"Type", 2u}, {"IsPresent", true}, {"Percentage", qQNaN()}},
         {-1, false, false, true, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryReader::fromDescription(UPowerState::description(c.onBattery, c.display)), c.expected)
            << c.what;
}

namespace {

class FakePowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile MEMBER active)
public:
    // Starts as the saver, so lowPower() has to turn true from the first read, before any signal.
    QString active = QStringLiteral("power-saver");
};

} // namespace

// The saver profile under the old name counts; an intruder's signal does not;
// the daemon gone, nothing is low.
TEST_F(UPowerBus, PowerProfilesFollowsTheOwner)
{
    QDBusConnection owner = connect("profiles");
    FakePowerProfiles profiles;
    ASSERT_TRUE(owner.registerObject(PowerProfiles::legacy.path, &profiles, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(owner.registerService(PowerProfiles::legacy.name));
    PowerProfiles watched(connect("watcher"));
    ASSERT_TRUE(qv::test::waitUntil([&] { return watched.lowPower(); }));

    changed(connect("intruder2"), PowerProfiles::legacy.path, PowerProfiles::legacy.name, {{"ActiveProfile", "balanced"}});
    // A change that does not name ActiveProfile must leave the known profile as it was.
    changed(owner, PowerProfiles::legacy.path, PowerProfiles::legacy.name, {{"PerformanceDegraded", ""}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.lowPower());
    // The fake's own field still says power-saver, so the switch to false has to come from the
    // value in the signal.
    changed(owner, PowerProfiles::legacy.path, PowerProfiles::legacy.name, {{"ActiveProfile", "balanced"}});
    ASSERT_TRUE(qv::test::waitUntil([&] { return !watched.lowPower(); }));
    // Back to the saver first: the false after the name is given up then comes from the lost
    // owner, not from the last profile.
    changed(owner, PowerProfiles::legacy.path, PowerProfiles::legacy.name, {{"ActiveProfile", "power-saver"}});
    ASSERT_TRUE(qv::test::waitUntil([&] { return watched.lowPower(); }));
    owner.unregisterService(PowerProfiles::legacy.name);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !watched.lowPower(); }));
}

TEST(PowerSupplyEvents, NamesThePowerSupplySubsystem)
{
    using namespace std::string_literals;
    // Uevent fields are separated by zero bytes. The s literals keep them, and the size is passed
    // along because a plain C string would end at the first one.
    const auto datagram = [](const std::string& s) { return QByteArray(s.data(), int(s.size())); };
    EXPECT_TRUE(PowerSupplyEvents::isPowerSupplyEvent(
        datagram("change@/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0ACTION=change\0SUBSYSTEM=power_supply\0"s)));
    EXPECT_FALSE(PowerSupplyEvents::isPowerSupplyEvent(datagram("add@/devices/x\0ACTION=add\0SUBSYSTEM=usb\0"s)));
    // The value has to match as a whole; this one merely starts with the right name.
    EXPECT_FALSE(PowerSupplyEvents::isPowerSupplyEvent(datagram("SUBSYSTEM=power_supply_x\0"s)));
    EXPECT_FALSE(PowerSupplyEvents::isPowerSupplyEvent({}));
}

// The kernel's power-supply events cannot be raised here (no power supply,
// and a datagram from a process is not the kernel's), so a socket pair stands
// for the uevent socket: it is read off this thread, and only a power-supply
// event is told, on this thread.
TEST(PowerSupplyEvents, ReadsOffTheLoopAndTellsOnlyPowerSupplyEvents)
{
    using namespace std::string_literals;
    int fds[2];
    // Datagram sockets keep each send a separate event, and the non-blocking flag lets the recv
    // below return at once.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    // Declared outside the block so that they outlive the listener whose signal writes to them.
    int told = 0;
    QThread* where = nullptr;
    {
        PowerSupplyEvents events(fds[1], nullptr);
        ASSERT_TRUE(events.isListening());
        EXPECT_TRUE(events.findChildren<QSocketNotifier*>().isEmpty()) << "the event loop polls nothing for it";
        QObject::connect(&events, &PowerSupplyEvents::changed, [&] {
            ++told;
            where = QThread::currentThread();
        });
        const auto send = [&](const std::string& s) { ASSERT_EQ(::send(fds[0], s.data(), s.size(), 0), ssize_t(s.size())); };
        send("add@/devices/x\0ACTION=add\0SUBSYSTEM=usb\0"s);
        EXPECT_FALSE(test::waitUntil([&] { return told > 0; }, 200));
        char left = 0;
        // An event that is not told must still be taken off the socket. On the drained socket recv
        // gives -1; a datagram left behind would give 1.
        EXPECT_LT(::recv(fds[1], &left, 1, 0), 0) << "read away on the watch thread";
        send("add@/devices/x\0ACTION=add\0SUBSYSTEM=usb\0"s);
        send("change@/devices/BAT0\0ACTION=change\0SUBSYSTEM=power_supply\0"s);
        EXPECT_TRUE(test::waitUntil([&] { return told > 0; }, 3000));
        EXPECT_EQ(where, QThread::currentThread());
        // The condition is never true, so this just runs the event loop for 100 ms, time for a
        // surplus call to arrive.
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(told, 1) << "one read, one call";
    }
    ::close(fds[0]); // the other end went with the listener

    // Whether this listener gets its socket depends on the machine, so the check applies only when
    // it does.
    PowerSupplyEvents kernel;
    if (kernel.isListening()) {
        EXPECT_TRUE(kernel.findChildren<QSocketNotifier*>().isEmpty());
    }
}

#include "UPowerStateTest.moc"
