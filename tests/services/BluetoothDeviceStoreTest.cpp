/*
 * Checks how the Bluetooth store builds, orders and remembers its device rows, and how it follows
 * BlueZ over D-Bus. The BluetoothRules tests call static functions with handmade devices and a
 * fixed noon, so they need no bus. The BlueZMock tests start a private bus daemon, put a mock or a
 * silent process on it as org.bluez, and join a BluezClient and a store to it. There a change runs
 * from the mock through the client's signals into the store's rows, so those tests wait for a
 * condition before they check. Remembered devices live in a preferences file in a temporary
 * folder.
 */
#include "platform/BluezClient.h"
#include "services/bluetooth/BluetoothDeviceStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using platform::BluezDevice;

namespace {

using BtStore = BluetoothDeviceStore;

// The condition never holds, so the wait runs its full time. It serves where there is no event to
// wait for, above all to show that nothing happens.
void btSettle(int ms) { test::waitUntil([] { return false; }, ms); }

// Passed in as the current time, so that age and staleness checks don't depend on the wall clock.
const QDateTime kBtNoon(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());

// A paired device on hci0; a test that wants an unpaired one clears the flag afterwards. The
// battery flag is derived from the optional level, so the two can't disagree.
BluezDevice btDevice(const QString& address, const QString& alias, bool connected, std::optional<int> battery = {},
                   const QString& icon = {}, quint32 cls = 0)
{
    BluezDevice d;
    // Colons can't stand in a D-Bus object path: AA:00:00:00:00:01 ends as dev_AA_00_00_00_00_01.
    d.path = QStringLiteral("/org/bluez/hci0/dev_") + QString(address).replace(u':', u'_');
    d.address = address;
    d.alias = alias;
    d.paired = true;
    d.connected = connected;
    d.battery = battery;
    d.hasBattery = battery.has_value();
    d.icon = icon;
    d.deviceClass = cls;
    return d;
}

// The symbol and the level of 40 are the same for each entry, so tests tell entries apart by
// address, name and time.
RememberedDevice btRemembered(const QString& address, const QString& name, const QDateTime& seen)
{
    return {address, name, QStringLiteral("headphones"), 40, seen};
}

} // namespace

TEST(BluetoothRules, AddressesNamesAndKinds)
{
    // The normal form is twelve lower-case hex digits without separators. The store's rows,
    // connectDevice and the failure marks use it as their key.
    EXPECT_EQ(BtStore::normalize(QStringLiteral("A4:83:E7:01:02:0F")), QStringLiteral("a483e701020f"));
    EXPECT_EQ(BtStore::normalize(QStringLiteral("aa-bb-cc-dd-ee-ff")), BtStore::normalize(QStringLiteral("AA:BB:CC:DD:EE:FF")));
    // Text that is no address gives an empty string, not a partial key.
    EXPECT_EQ(BtStore::normalize(QStringLiteral("xyz")), QString());
    EXPECT_EQ(BtStore::dashed(QStringLiteral("a483e701020f")), QStringLiteral("a4-83-e7-01-02-0f"));
    // Eleven digits are not a full address, so the text comes back as it was, without dashes.
    EXPECT_EQ(BtStore::dashed(QStringLiteral("a483e701020")), QStringLiteral("a483e701020"));

    // Letter case doesn't count, and "watch" alone doesn't rule a device out: "Smartwatch" can
    // connect, while "watch von" can't.
    const struct {
        const char* name;
        bool can;
    } connectable[] = {{"Uhr Watch Von Anna", false}, {"watch von", false}, {"Anna's iPhone", false},
                       {"iPad Pro", false},           {"Magic Mouse", true}, {"Smartwatch", true}};
    for (const auto& c : connectable)
        EXPECT_EQ(BtStore::canConnectFromMac(QString::fromUtf8(c.name)), c.can) << c.name;

    // The minor type from BlueZ's icon decides before the name, the name before the class.
    const struct {
        // One row goes against the usual order: "AirPods Max" gets its own symbol even with a
        // keyboard icon.
        const char* icon;
        const char* name;
        // The major class sits from bit 8 up and the minor class from bit 2 up, so (4u << 8) | (5u
        // << 2) is 0x414, major 4 with minor 5. With no icon and no telling name, these bits
        // choose the symbol; zero falls back to the plain wave.
        quint32 cls;
        const char* symbol;
    } kinds[] = {
        {"input-keyboard", "Desk thing", 0, "keyboard.fill"},
        {"input-mouse", "Keyboard of sorts", 0, "computermouse.fill"},
        {"audio-headset", "x", 0, "headphones"},
        {"audio-headphones", "x", 0, "headphones"},
        {"audio-card", "x", 0, "hifispeaker.fill"},
        {"phone", "x", 0, "iphone"},
        {"input-gaming", "x", 0, "gamecontroller.fill"},
        {"", "AirPods Max", 0, "airpodspro"},
        {"input-keyboard", "AirPods Max", 0, "airpodspro"},
        {"", "Studio Buds", 0, "headphones"},
        {"", "Magic Trackpad", 0, "rectangle.and.hand.point.up.left.fill"},
        {"", "Car", 0x200, "iphone"},                  // major 2
        {"", "Box", (4u << 8) | (5u << 2), "hifispeaker.fill"},
        {"", "Box", (4u << 8) | (6u << 2), "headphones"},
        {"", "Thing", (5u << 8) | (0x10u << 2), "keyboard.fill"},
        {"", "Thing", (5u << 8) | (0x30u << 2), "keyboard.fill"},
        {"", "Thing", (5u << 8) | (0x20u << 2), "computermouse.fill"},
        {"", "Thing", (5u << 8), "wave.3.right"},
        {"", "Thing", (7u << 8), "applewatch"},
        {"", "Thing", 0, "wave.3.right"},
    };
    // Each row is scanned alone, so the shared address can't merge two rows and index 0 is the one
    // under test.
    for (const auto& k : kinds) {
        const auto scan = BtStore::scan({btDevice(QStringLiteral("AA:00:00:00:00:01"), QString::fromUtf8(k.name), false, {},
                                              QString::fromUtf8(k.icon), k.cls)},
                                      {}, {}, kBtNoon);
        ASSERT_EQ(scan.devices.size(), 1);
        EXPECT_EQ(scan.devices[0].symbol, QString::fromUtf8(k.symbol)) << k.icon << " " << k.name;
    }

    // Names a peer sends are made plain, one line and short.
    EXPECT_EQ(BtStore::cleanName(QStringLiteral("  ")), QString());
    // Each line break or tab becomes one space, while markup stays as literal text.
    EXPECT_EQ(BtStore::cleanName(QStringLiteral("a\nb\tc")), QStringLiteral("a b c"));
    EXPECT_EQ(BtStore::cleanName(QStringLiteral("<b>x</b>")), QStringLiteral("<b>x</b>"));
    const QString cut = BtStore::cleanName(QString(500, u'w'));
    // 500 letters are cut to 64, and the ellipsis makes 65.
    EXPECT_EQ(cut.size(), 65);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    QString emoji;
    for (int i = 0; i < 40; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x8E\xA7"); // 80 code units
    // Each emoji takes two code units, so a cut between them would leave half a character.
    // Chopping one unit removes the ellipsis and leaves the last kept unit to look at.
    EXPECT_FALSE(BtStore::cleanName(emoji).chopped(1).back().isHighSurrogate());
}

TEST(BluetoothRules, BatteryLevelsAndTheirPriority)
{
    // Only whole-number types from 0 to 100 count as a level. A D-Bus byte arrives as uchar; 150
    // and -1 are out of range, and the string "55" and the double 55.0 are refused for their type.
    const struct {
        QVariant value;
        std::optional<int> level;
    } percents[] = {{QVariant::fromValue(uchar(55)), 55}, {QVariant::fromValue(uchar(150)), std::nullopt},
                    {QVariant(0), 0},   {QVariant(100), 100}, {QVariant(-1), std::nullopt},
                    {QVariant(QStringLiteral("55")), std::nullopt}, {QVariant(55.0), std::nullopt}};
    for (const auto& p : percents)
        EXPECT_EQ(platform::BluezClient::percentage(p.value), p.level) << p.value.toString().toStdString();

    // A battery read by name first, then Battery1 by address, then by name.
    QHash<QString, int> ble{{QStringLiteral("desk speaker"), 30}, {QStringLiteral("de"), 5}};
    // The name may be longer than the key, and case and outer spaces don't count. A key as short
    // as "de" doesn't match "Desk", although the name begins with it.
    EXPECT_EQ(BtStore::blePercent(ble, QStringLiteral("Desk Speaker Mini")), 30);
    EXPECT_EQ(BtStore::blePercent(ble, QStringLiteral(" desk speaker ")), 30);
    EXPECT_EQ(BtStore::blePercent({{QStringLiteral("de"), 5}}, QStringLiteral("Desk")), std::nullopt);
    EXPECT_EQ(BtStore::blePercent(ble, QString()), std::nullopt);

    // The four devices cover one case each: a level by name (30) beats the device's own 80, the
    // device's own 70 is used when no name matches, no source gives -1, and a level of 90 is
    // dropped because the device is not connected.
    const auto scan = BtStore::scan({btDevice(QStringLiteral("AA:00:00:00:00:01"), QStringLiteral("Desk Speaker Mini"), true, 80),
                                   btDevice(QStringLiteral("AA:00:00:00:00:02"), QStringLiteral("Pad"), true, 70),
                                   btDevice(QStringLiteral("AA:00:00:00:00:03"), QStringLiteral("Quiet"), true),
                                   btDevice(QStringLiteral("AA:00:00:00:00:04"), QStringLiteral("Off"), false, 90)},
                                  {}, ble, kBtNoon);
    ASSERT_EQ(scan.devices.size(), 4);
    EXPECT_EQ(scan.devices[0].percent, 30);
    EXPECT_EQ(scan.devices[1].percent, 70);
    EXPECT_EQ(scan.devices[2].percent, -1);
    EXPECT_EQ(scan.devices[3].percent, -1) << "a device not connected shows no level";
    // A connected device is seen now, so it takes the time passed to the scan; one that is not
    // connected and not remembered has no time.
    EXPECT_EQ(scan.devices[0].lastSeen, kBtNoon);
    EXPECT_FALSE(scan.devices[3].lastSeen);
}

TEST(BluetoothRules, PairedListWithRememberedDevices)
{
    const QDateTime yesterday = kBtNoon.addDays(-1);
    // Two notations of one address, a device without one, an empty name.
    BluezDevice noAddress = btDevice(QString(), QStringLiteral("Ghost"), true);
    BluezDevice unpaired = btDevice(QStringLiteral("AA:00:00:00:00:09"), QStringLiteral("Stranger"), false);
    unpaired.paired = false;
    // Five devices go in and two rows come out. Both notations normalize to aa0000000001 and the
    // first one wins, so the row is nameless, gets the fallback name and is not connected. The
    // device without an address and the unpaired one are left out.
    const auto scan = BtStore::scan({btDevice(QStringLiteral("AA:00:00:00:00:01"), QString(), false),
                                   btDevice(QStringLiteral("aa-00-00-00-00-01"), QStringLiteral("Twin"), true), noAddress, unpaired,
                                   btDevice(QStringLiteral("AA:00:00:00:00:02"), QStringLiteral("Desk Headset"), false)},
                                  {btRemembered(QStringLiteral("bb0000000001"), QStringLiteral("Old Headset"), yesterday),
                                   btRemembered(QStringLiteral("bb0000000002"), QStringLiteral("desk headset"), yesterday.addSecs(60))},
                                  {}, kBtNoon);
    ASSERT_EQ(scan.devices.size(), 3);
    EXPECT_EQ(scan.devices[0].name, QStringLiteral("Bluetooth Device"));
    // The match with the remembered "desk headset" ignores case and address, so that entry adds no
    // second row.
    EXPECT_EQ(scan.devices[1].name, QStringLiteral("Desk Headset"));
    // The unpaired headset comes last; its paired namesake hides the other one.
    EXPECT_EQ(scan.devices[2].address, QStringLiteral("bb0000000001"));
    EXPECT_FALSE(scan.devices[2].isConnected);
    EXPECT_EQ(scan.devices[2].percent, -1);
    EXPECT_EQ(scan.devices[2].lastSeen, yesterday);
}

TEST(BluetoothRules, RememberedListKeepsEightAndMovesAtMostOncePerMinute)
{
    // Connected but with level -1, the mark for unknown.
    const BTDevice buds{QStringLiteral("aa0000000001"), QStringLiteral("Buds"), QStringLiteral("headphones"), -1, true, kBtNoon};
    const QList<RememberedDevice> before{{buds.address, buds.name, buds.symbol, 62, kBtNoon}};
    // The whole list must come back equal, the time included, though the device is connected now.
    EXPECT_EQ(BtStore::remember({buds}, before, kBtNoon.addSecs(30)), before) << "within a minute nothing moves";
    // Exactly 60 seconds is enough to move the time on; 30 was not.
    const auto later = BtStore::remember({buds}, before, kBtNoon.addSecs(60));
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].lastSeen, kBtNoon.addSecs(60));
    EXPECT_EQ(later[0].lastPercent, 62) << "an unknown level keeps the last one";

    QList<RememberedDevice> nine;
    // The times rise with the index, so D8 is the newest and D0 the one that falls out when nine
    // are cut to eight.
    for (int i = 0; i < 9; ++i)
        nine << btRemembered(QStringLiteral("aa00000000%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("D%1").arg(i), kBtNoon.addSecs(i));
    const auto kept = BtStore::remember({}, nine, kBtNoon);
    ASSERT_EQ(kept.size(), 8);
    EXPECT_EQ(kept.first().name, QStringLiteral("D8"));
    EXPECT_EQ(kept.last().name, QStringLiteral("D1"));

    // Stored as seconds since 2001, read back the same.
    const QByteArray data = BtStore::encodeRemembered({btRemembered(QStringLiteral("aa0000000001"), QStringLiteral("A"),
                                                                QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()))});
    // January 2 is one day after the start of 2001, and a day has 86400 seconds.
    EXPECT_TRUE(data.contains("\"lastSeen\":86400")) << data.constData();
    EXPECT_EQ(BtStore::decodeRemembered(data).value(0).lastSeen, QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));

    QList<RememberedDevice> fifty;
    for (int i = 0; i < 50; ++i)
        fifty << btRemembered(QStringLiteral("aa00000000%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("D%1").arg(i), kBtNoon.addSecs(i));
    // The limit of eight holds for the round trip too, newest first: of D0 to D49, D49 to D42
    // remain.
    const auto newest = BtStore::decodeRemembered(BtStore::encodeRemembered(fifty));
    ASSERT_EQ(newest.size(), 8);
    EXPECT_EQ(newest.first().name, QStringLiteral("D49"));
    // Broken text, an object in place of a list and an entry without a time all decode to an empty
    // list, not to an error.
    for (const char* bad : {"not json", "{}", "[{\"address\":\"aa\",\"name\":\"x\",\"symbol\":\"s\",\"lastPercent\":1}]"})
        EXPECT_TRUE(BtStore::decodeRemembered(bad).isEmpty()) << bad;
}

namespace {

// python3-dbusmock's BlueZ on a private bus daemon given as the system bus.
struct BlueZMock : ::testing::Test {
    // The daemon must run before the mock, which needs its address. Client and store are locals of
    // each test, so they are gone before TearDown kills the two processes.
    QProcess daemon;
    QProcess mock;
    QString address;
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;

    void SetUp() override
    {
        // The daemon stays a child process because of --nofork, so TearDown can kill it, and
        // --print-address writes the address that is read below.
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        // The line ends in a newline that is not part of the address.
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        preferences = std::make_unique<Preferences>(home.filePath(QStringLiteral("defaults.json")));
    }
    void TearDown() override
    {
        // Named connections outlive a test: the next one has a new daemon.
        for (const char* name : {"asker", "store", "impostor"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        // The mock goes before the bus it is connected to. Either may not be running, as some
        // tests never start the mock and a failed SetUp may leave no daemon.
        for (QProcess* p : {&mock, &daemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    // Qt returns the existing connection when the name is already in use, so the helpers share one
    // "asker", while "store" and "impostor" are separate peers on the bus.
    QDBusConnection bus(const QString& name) const { return QDBusConnection::connectToBus(address, name); }
    void startMock()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the child only. It makes the mock's --system mean the private daemon, so the
        // machine's own system bus is not touched.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        // Errors go to the test's output, but standard output stays in the pipe, where calls()
        // reads the mock's log.
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock.start(QStringLiteral("/usr/bin/python3"), {"-m", "dbusmock", "--system", "--template", "bluez5"});
        ASSERT_TRUE(mock.waitForStarted());
        QDBusConnection b = bus(QStringLiteral("asker"));
        // A started process doesn't own its bus name yet, and calls sent before that would find no
        // org.bluez.
        ASSERT_TRUE(test::waitUntil([&] { return b.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value(); }, 10000))
            << "python3-dbusmock with its bluez5 template is needed";
    }
    QDBusMessage call(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {})
    {
        // Blocks for up to five seconds. A failure comes back as an error message in the reply, so
        // a caller that must know has to check the type.
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
        m.setArguments(args);
        return bus(QStringLiteral("asker")).call(m, QDBus::Block, 5000);
    }
    QDBusMessage mockCall(const QString& method, const QVariantList& args)
    {
        return call(QStringLiteral("/"), QStringLiteral("org.bluez.Mock"), method, args);
    }
    static QString path(const char* address)
    {
        return QStringLiteral("/org/bluez/hci0/dev_") + QString::fromLatin1(address).replace(u':', u'_');
    }
    // hci0; "Quill Keyboard" paired, connected, Battery1 55; "Cedar Speaker" paired.
    void standardDesk()
    {
        mockCall(QStringLiteral("AddAdapter"), {QStringLiteral("hci0"), QStringLiteral("desk")});
        // The order matters: the adapter before its devices, and each device added before it is
        // paired or connected.
        for (const char* a : {"11:22:33:44:55:01", "11:22:33:44:55:02"}) {
            // Index 16 is the last character of the address, so ...:01 is the keyboard and ...:02
            // the speaker.
            mockCall(QStringLiteral("AddDevice"), {QStringLiteral("hci0"), QString::fromLatin1(a),
                                                   QString::fromLatin1(a[16] == '1' ? "Quill Keyboard" : "Cedar Speaker")});
            mockCall(QStringLiteral("PairDevice"), {QStringLiteral("hci0"), QString::fromLatin1(a), 0x2540});
        }
        mockCall(QStringLiteral("ConnectDevice"), {QStringLiteral("hci0"), QStringLiteral("11:22:33:44:55:01")});
        addBattery("11:22:33:44:55:01", QVariant::fromValue(uchar(55)));
    }
    void addBattery(const char* device, const QVariant& level)
    {
        // Adds the Battery1 interface to a device object that already exists, so the device must
        // have been added first.
        const QDBusMessage r = call(path(device), QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperties"),
                                    {QStringLiteral("org.bluez.Battery1"),
                                     QVariant::fromValue(QVariantMap{{QStringLiteral("Percentage"), level}})});
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    }
    // Reading empties the process's buffer, so the output is collected here. Counts therefore
    // cover the whole test, and a line split over two reads is whole again.
    QByteArray log;
    // How often the mock logged a call of `method` (its log is its output).
    int calls(const char* method)
    {
        log += mock.readAllStandardOutput();
        int n = 0;
        // The space before the name keeps "Disconnect" from counting as "Connect", and
        // "ConnectDevice" doesn't end in it. Only calls logged without arguments after the name
        // can match.
        for (const QByteArray& line : log.split('\n'))
            n += line.endsWith(QByteArray(" ") + method) ? 1 : 0;
        return n;
    }
    // Null when no row has that name. Tests look a row up anew for each check, since a rescan may
    // change the list.
    const BTDevice* named(const BtStore& store, const QString& name)
    {
        for (const BTDevice& d : store.devices())
            if (d.name == name)
                return &d;
        return nullptr;
    }
};

} // namespace

TEST_F(BlueZMock, ListsPairedDevicesAndFollowsConnectAndPower)
{
    startMock();
    standardDesk();
    // Declared before the store, which holds a pointer to it, so that the store is destroyed
    // first.
    platform::BluezClient client(bus(QStringLiteral("store")));
    BtStore store(&client, preferences.get());
    // Turns true once BlueZ has answered and has an adapter; until then there is nothing to list.
    ASSERT_TRUE(test::waitUntil([&] { return store.authorized(); }, 5000));
    store.refreshIfStale(kBtNoon, true);
    ASSERT_EQ(store.devices().size(), 2);
    EXPECT_EQ(store.devices()[0].name, QStringLiteral("Quill Keyboard"));
    EXPECT_EQ(store.devices()[0].percent, 55);
    EXPECT_TRUE(store.devices()[0].isConnected);
    EXPECT_FALSE(store.devices()[1].isConnected);
    EXPECT_TRUE(store.bluetoothOn());
    // The connected keyboard is remembered.
    EXPECT_EQ(BtStore::decodeRemembered(preferences->dataValue(BtStore::rememberedKey)).value(0).name, QStringLiteral("Quill Keyboard"));

    // Connect calls Device1.Connect once; the row follows BlueZ's signal.
    store.connectDevice(QStringLiteral("112233445502"), false);
    // Sent while the first is still pending, so it must not reach BlueZ; the count of one Connect
    // below checks this.
    store.connectDevice(QStringLiteral("112233445502"), false);
    EXPECT_TRUE(store.connecting().contains(QStringLiteral("112233445502")));
    // The pending mark ends separately from the change of the row, which follows a signal, so each
    // needs its own wait.
    ASSERT_TRUE(test::waitUntil([&] { return store.connecting().isEmpty(); }, 5000));
    ASSERT_TRUE(test::waitUntil([&] { return named(store, QStringLiteral("Cedar Speaker")) && named(store, QStringLiteral("Cedar Speaker"))->isConnected; }, 3000));
    EXPECT_EQ(calls("Connect"), 1);
    EXPECT_FALSE(store.recentlyFailed(QStringLiteral("112233445502"), QDateTime::currentDateTimeUtc()));

    // Disconnected again, a Connect the device refuses is a failure mark for 6 s.
    store.disconnectDevice(QStringLiteral("112233445502"));
    call(path("11:22:33:44:55:02"), QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"),
         {QStringLiteral("org.bluez.Device1"), QStringLiteral("Connect"), QString(), QString(),
          QStringLiteral("raise dbus.exceptions.DBusException('Page Timeout', name='org.bluez.Error.Failed')")});
    // The row must show the speaker as disconnected before the next attempt, or the old connection
    // could be taken for a new one.
    ASSERT_TRUE(test::waitUntil([&] { return !named(store, QStringLiteral("Cedar Speaker"))->isConnected; }, 3000));
    store.connectDevice(QStringLiteral("112233445502"), false);
    // A refused call clears the pending mark too, so a row can't stay in the connecting state.
    ASSERT_TRUE(test::waitUntil([&] { return store.connecting().isEmpty(); }, 5000));
    const QDateTime failedAt = store.failed().value(QStringLiteral("112233445502"));
    ASSERT_TRUE(failedAt.isValid());
    // The times are reckoned from the stored failure, so the test needn't wait: 5.9 seconds is
    // still recent, 6.0 is not.
    EXPECT_TRUE(store.recentlyFailed(QStringLiteral("112233445502"), failedAt.addMSecs(5900)));
    EXPECT_FALSE(store.recentlyFailed(QStringLiteral("112233445502"), failedAt.addMSecs(6000)));

    // Powered off: Bluetooth is off; Turn On sets Powered.
    call(QStringLiteral("/org/bluez/hci0"), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
         {QStringLiteral("org.bluez.Adapter1"), QStringLiteral("Powered"), QVariant::fromValue(QDBusVariant(false))});
    ASSERT_TRUE(test::waitUntil([&] { return !store.bluetoothOn(); }, 3000));
    store.turnBluetoothOn();
    ASSERT_TRUE(test::waitUntil([&] { return store.bluetoothOn(); }, 5000));

    // The adapter gone: the two devices connected before stay listed from memory, not connected.
    mockCall(QStringLiteral("RemoveAdapterWithDevices"), {QStringLiteral("hci0")});
    ASSERT_TRUE(test::waitUntil([&] { return !store.authorized(); }, 3000));
    // Losing the adapter and rebuilding the rows are waited for separately. The lookup comes
    // before the dereference because the row may be missing for a moment.
    ASSERT_TRUE(test::waitUntil([&] {
        return store.devices().size() == 2 && named(store, QStringLiteral("Quill Keyboard")) && !named(store, QStringLiteral("Quill Keyboard"))->isConnected;
    }, 3000));
    for (const BTDevice& d : store.devices()) {
        EXPECT_FALSE(d.isConnected) << d.name.toStdString();
        EXPECT_EQ(d.percent, -1) << d.name.toStdString();
    }
    EXPECT_FALSE(store.bluetoothOn());
    EXPECT_FALSE(BtStore::decodeRemembered(preferences->dataValue(BtStore::rememberedKey)).isEmpty());
}

TEST_F(BlueZMock, RescansAtMostEveryTenSecondsUnlessForced)
{
    startMock();
    standardDesk();
    platform::BluezClient client(bus(QStringLiteral("store")));
    BtStore store(&client, preferences.get());
    ASSERT_TRUE(test::waitUntil([&] { return store.authorized(); }, 5000));
    btSettle(100); // the rescan that follows BlueZ's first answer
    store.refreshIfStale(kBtNoon, true);
    // The number of scans during start-up isn't fixed, so the checks count from here.
    const int first = store.rescans();
    // The age is measured between the times passed in: 9.9 seconds after the forced scan is still
    // fresh, and 10 seconds is stale.
    store.refreshIfStale(kBtNoon.addMSecs(9900), false);
    EXPECT_EQ(store.rescans(), first);
    store.refreshIfStale(kBtNoon.addSecs(10), false);
    EXPECT_EQ(store.rescans(), first + 1);
    // Only one second after the last scan, but forcing skips the age check.
    store.refreshIfStale(kBtNoon.addSecs(11), true);
    EXPECT_EQ(store.rescans(), first + 2);
}

TEST_F(BlueZMock, OthersSignalsAndBadLevelsAreIgnored)
{
    startMock();
    standardDesk();
    addBattery("11:22:33:44:55:02", QVariant::fromValue(uchar(150)));
    platform::BluezClient client(bus(QStringLiteral("store")));
    BtStore store(&client, preferences.get());
    ASSERT_TRUE(test::waitUntil([&] { return store.devices().size() == 2; }, 5000));
    EXPECT_EQ(named(store, QStringLiteral("Cedar Speaker"))->percent, -1);

    // Another peer claims the speaker connected: only org.bluez's owner is heard.
    QDBusConnection other = bus(QStringLiteral("impostor"));
    QDBusMessage signal = QDBusMessage::createSignal(path("11:22:33:44:55:02"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments of PropertiesChanged are the interface, the changed values and the invalidated
    // names. Path and content match a genuine signal, so only the sender can give it away.
    signal << QStringLiteral("org.bluez.Device1") << QVariantMap{{QStringLiteral("Connected"), true}} << QStringList();
    ASSERT_TRUE(other.send(signal));
    // An ignored signal leaves no trace to wait for, so the test gives it 200 ms to arrive.
    btSettle(200);
    EXPECT_FALSE(named(store, QStringLiteral("Cedar Speaker"))->isConnected);
}

TEST_F(BlueZMock, ABlueZThatNeverAnswersNeverHoldsTheCaller)
{
    // A process that owns org.bluez and never reads its messages.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
    mock.setProcessEnvironment(env);
    mock.start(QStringLiteral("/usr/bin/python3"),
               {"-c", "import dbus, time\nb = dbus.SystemBus()\nb.request_name('org.bluez')\nprint('owned', flush=True)\ntime.sleep(60)"});
    // The script prints only after it has the name, so any output means org.bluez is owned before
    // the client connects.
    ASSERT_TRUE(mock.waitForReadyRead(10000));
    platform::BluezClient client(bus(QStringLiteral("store")));
    BtStore store(&client, preferences.get());
    QElapsedTimer clock;
    clock.start();
    // Fifteen calls in all, each of which would have to wait for a reply if it blocked. Together
    // they must take less than half a second.
    for (int i = 0; i < 5; ++i) {
        store.refreshIfStale(kBtNoon.addSecs(i * 60), true);
        store.connectDevice(QStringLiteral("112233445501"), false);
        store.turnBluetoothOn();
    }
    EXPECT_LT(clock.elapsed(), 500);
    // Leaves time for a late effect; without an answer and with nothing remembered, the list must
    // still be empty.
    btSettle(300);
    EXPECT_FALSE(store.authorized());
    EXPECT_TRUE(store.devices().isEmpty());
}

TEST_F(BlueZMock, RememberedDevicesStayListedWithoutAnAdapterOrBlueZ)
{
    const QList<RememberedDevice> remembered{
        {QStringLiteral("aabbccddee01"), QStringLiteral("Fern Headphones"), QStringLiteral("headphones"), 40, kBtNoon.addDays(-1)}};
    // Written before a store is created, as if left by an earlier run.
    preferences->setValue(BtStore::rememberedKey, BtStore::encodeRemembered(remembered));
    // Shared by both cases, with the label naming the one that failed. A failed ASSERT leaves only
    // this lambda, not the test.
    const auto check = [&](BtStore& store, const char* what) {
        store.refreshIfStale(kBtNoon, true);
        ASSERT_TRUE(test::waitUntil([&] { return !store.devices().isEmpty(); }, 3000)) << what;
        EXPECT_FALSE(store.authorized()) << what;
        EXPECT_FALSE(store.bluetoothOn()) << what;
        EXPECT_EQ(store.devices()[0].name, QStringLiteral("Fern Headphones")) << what;
        EXPECT_FALSE(store.devices()[0].isConnected) << what;
        // The stored level is 40, but a device that isn't connected shows none.
        EXPECT_EQ(store.devices()[0].percent, -1) << what;
        EXPECT_EQ(store.devices()[0].lastSeen, kBtNoon.addDays(-1)) << what;
        // Nothing is forgotten for want of an adapter.
        EXPECT_EQ(BtStore::decodeRemembered(preferences->dataValue(BtStore::rememberedKey)), remembered) << what;
    };
    {
        // No BlueZ on the bus at all.
        platform::BluezClient client(bus(QStringLiteral("store")));
        BtStore store(&client, preferences.get());
        check(store, "without BlueZ");
    }
    // The client and store of the first case are gone by now. Dropping the name makes the next
    // bus() call open a new connection instead of returning the old one.
    QDBusConnection::disconnectFromBus(QStringLiteral("store"));
    startMock(); // BlueZ with no adapter
    platform::BluezClient client(bus(QStringLiteral("store")));
    BtStore store(&client, preferences.get());
    // Gives BlueZ time to answer that it has no adapter, so the check also covers what the store
    // does with that answer.
    btSettle(300);
    check(store, "without an adapter");
}
