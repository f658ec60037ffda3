/*
 * Checks the path from raw 32-bit interface counters to the sums, addresses and names shown to the
 * user. Most input is faked through callbacks or temporary files laid out like the Linux route and
 * device tables; a few tests read the running machine. The widened totals are state shared by the
 * whole process and kept by interface name, so tests that expect exact sums call resetWidening
 * first. KeptList saves full readings by refreshing the counters of a list it holds, and
 * ChangeWatch reports when links change.
 */
#include "services/network/NetworkReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

using namespace qv;
using Entry = platform::NetworkInterfaces::Entry;
using Family = Entry::Family;

namespace {

// An interface appears as separate entries sharing a name: this one carries the counters and no
// address.
Entry link(const char* name, quint32 rx, quint32 tx, bool up = true, bool loopback = false)
{
    return {QString::fromLatin1(name), up, loopback, Family::link, rx, tx, {}};
}
// The address entry, which has no counters; a sum must cope with their absence.
Entry ipv4(const char* name, const char* address, bool up = true, bool loopback = false)
{
    return {QString::fromLatin1(name), up, loopback, Family::ipv4, std::nullopt, std::nullopt, QString::fromLatin1(address)};
}

// The list is held by pointer, so a test can edit it after building the system, and it must
// outlive the system. The route is copied. Names outside the "wl" prefix get no kind, which makes
// the reader fall back on the raw name.
NetworkReader::System fake(QList<Entry>* entries, std::optional<QString> route = std::nullopt)
{
    return {[entries] { return std::optional<QList<Entry>>(*entries); }, [route] { return route; },
            [](const QString& name) -> std::optional<QString> {
                if (name.startsWith(QLatin1String("wl")))
                    return QStringLiteral("Wi-Fi");
                return std::nullopt;
            }};
}

} // namespace

TEST(NetworkReader, WideningPerInterface)
{
    NetworkReader::resetWidening();
    // The fourth step is a wrap: the last value was in the upper half of the 32-bit range, so 296
    // up to 2^32 plus the new 500 are added, and 4294967000 becomes 4294967796. The fifth adds the
    // plain difference of 9500. A repeated value adds nothing.
    const struct {
        quint32 rx;
        quint64 widened;
    } steps[] = {{1000, 1000}, {1000, 1000}, {4294967000u, 4294967000ull}, {500, 4294967796ull}, {10000, 4294977296ull}};
    for (const auto& s : steps)
        EXPECT_EQ(NetworkReader::widen(QStringLiteral("eth0"), s.rx, 2000).rx, s.widened) << s.rx;
    // Restarted below the upper half: grows by the new value.
    NetworkReader::widen(QStringLiteral("eth1"), 10000, 0);
    // 300 after 10000 is taken as a counter that began again at zero, giving 10000 + 300. Treating
    // it as a wrap would add more than four thousand million bytes that never passed.
    EXPECT_EQ(NetworkReader::widen(QStringLiteral("eth1"), 300, 0).rx, 10300u);
}

TEST(NetworkReader, SamplesAddressesAndNames)
{
    NetworkReader::resetWidening();
    // Covers a loopback, a tunnel listed ahead of the routed interface, one that is down, and a
    // second link entry for wlp2s0.
    QList<Entry> entries = {link("lo", 5, 5, true, true), ipv4("lo", "127.0.0.1", true, true),
                            link("tun0", 100, 10),        ipv4("tun0", "10.0.0.2"),
                            link("wlp2s0", 1000, 2000),   ipv4("wlp2s0", "192.168.1.20"),
                            link("eth9", 7, 7, false),    link("wlp2s0", 1000, 2000)};
    const auto system = fake(&entries, QStringLiteral("wlp2s0"));
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("wlp2s0"), system).rx, 2000u); // listed twice, counted twice
    const NetSample all = NetworkReader::sample(std::nullopt, system);
    // The 5 bytes of the loopback and the 7 of eth9, which is down, stay out.
    EXPECT_EQ(all.rx, 100u + 2000u);
    // en0 is not in the list, yet it reads as the default route's interface: wlp2s0's 2000 sent,
    // twice. Another unknown name, as on the next line, gives zero.
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("en0"), system).tx, 4000u);
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("nope"), system).rx, 0u);
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("eth9"), system).rx, 0u); // down

    // The routed interface wins although tun0 comes earlier in the list. Without a route, as in
    // the next check, the first usable address is taken.
    EXPECT_EQ(NetworkReader::localIPv4(std::nullopt, system), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(NetworkReader::localIPv4(std::nullopt, fake(&entries)), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(NetworkReader::localIPv4(QStringLiteral("eth9"), system), std::nullopt);
    // It has an address and is up, but a loopback address is of no use as this machine's address.
    EXPECT_EQ(NetworkReader::localIPv4(QStringLiteral("lo"), system), std::nullopt);

    const QList<NetInterface> names = NetworkReader::interfaces(system);
    // The doubled wlp2s0 is named once; loopback and down interfaces are left out.
    EXPECT_EQ(names, (QList<NetInterface>{{"tun0", "tun0"}, {"wlp2s0", "Wi-Fi"}}));

    // One interface of two goes down: the sum falls.
    entries.removeAt(2);
    // Index 2 was tun0's link entry, so 2100 falls to 2000. The total of an interface that is gone
    // is not carried on in the sum, and callers must expect it to shrink.
    EXPECT_LT(NetworkReader::sample(std::nullopt, system).rx, all.rx);

    // The list cannot be read and the other callbacks are empty; this must end in zeros and an
    // empty list.
    const NetworkReader::System broken{[] { return std::optional<QList<Entry>>(); }, {}, {}};
    EXPECT_EQ(NetworkReader::sample(std::nullopt, broken).rx, 0u);
    EXPECT_TRUE(NetworkReader::interfaces(broken).isEmpty());
}

TEST(NetworkInterfaces, DefaultRouteAndThisMachine)
{
    QTemporaryDir dir;
    QFile route(dir.filePath("route"));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    // The default route is the row whose destination is 00000000. The docker0 row stands first, so
    // taking the first row, or the first after the heading, would give the wrong name.
    route.write("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
                "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
    route.close();
    EXPECT_EQ(platform::NetworkInterfaces::defaultRoute(route.fileName()), QStringLiteral("wlp2s0"));
    EXPECT_EQ(platform::NetworkInterfaces::defaultRoute(dir.filePath("none")), std::nullopt);
    EXPECT_EQ(platform::NetworkInterfaces::kindName(QStringLiteral("../x"), dir.path()), std::nullopt);
    // The real list has a loopback entry, never counted.
    const auto real = platform::NetworkInterfaces::list();
    ASSERT_TRUE(real);
    for (const NetInterface& i : NetworkReader::interfaces())
        EXPECT_NE(i.bsdName, QStringLiteral("lo"));
}

TEST(NetworkInterfaces, CounterFileReadsTheDeviceListsBytesCutTo32Bits)
{
    QTemporaryDir dir;
    QFile dev(dir.filePath("dev"));
    ASSERT_TRUE(dev.open(QIODevice::WriteOnly));
    // Two heading lines come before the data. In a row, received bytes are the first field after
    // the colon and sent bytes the ninth.
    const QByteArray heading = "Inter-|   Receive                                                |  Transmit\n"
                               " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop "
                               "fifo colls carrier compressed\n";
    // The rows cover a value beyond 32 bits, a row cut short, and a last row with neither a space
    // after the colon nor a line break at its end.
    dev.write(heading + "    lo: 62777000669 5554452    0    0    0     0          0         0 62777000669 5554452    0    0    0     0       0          0\n"
                        "  eth0: 243509038    8466    0    0    0     0          0         0   450170    5735    0    0    0     0       0          0\n"
                        " short: 12 3\n"
                        "wlp2s0:4294967297 1 0 0 0 0 0 0 7 1 0 0 0 0 0 0");
    dev.close();
    platform::NetworkInterfaces::CounterFile file(dev.fileName());
    auto read = file.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 3); // the line with too few fields is left out
    EXPECT_EQ(read->value(QStringLiteral("lo")).rx, quint32(62777000669ull));
    EXPECT_EQ(read->value(QStringLiteral("eth0")).rx, 243509038u);
    EXPECT_EQ(read->value(QStringLiteral("eth0")).tx, 450170u);
    // 4294967297 is 2^32 + 1, so 1 is left after the cut. Widening later rebuilds growth from such
    // cut values.
    EXPECT_EQ(read->value(QStringLiteral("wlp2s0")).rx, 1u);
    EXPECT_EQ(read->value(QStringLiteral("wlp2s0")).tx, 7u);
    // The file kept open is read from its start again, past the first buffer's size too.
    ASSERT_TRUE(dev.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray many = heading;
    for (int i = 0; i < 400; ++i)
        many += "  veth" + QByteArray::number(i) + ": " + QByteArray::number(i) + " 0 0 0 0 0 0 0 " + QByteArray::number(2 * i)
            + " 0 0 0 0 0 0 0\n";
    // Truncating rewrites the same file, so the handle the reader keeps open sees the new rows.
    dev.write(many);
    dev.close();
    read = file.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 400);
    // veth399 is the last row, so its 2 * 399 shows that the reading reached the end.
    EXPECT_EQ(read->value(QStringLiteral("veth399")).tx, 798u);
    // A missing file gives no value, which differs from an empty table: KeptList takes it as a
    // reason to read the full list.
    EXPECT_FALSE(platform::NetworkInterfaces::CounterFile(dir.filePath("none")).read());
}

TEST(NetworkReader, AKeptListReadsTheCountersOnlyUntilAChangeComes)
{
    QList<Entry> entries = {link("eth0", 100, 10), ipv4("eth0", "10.0.0.2"), link("wlp2s0", 5, 5)};
    int listed = 0, routed = 0;
    bool changed = false, watching = true;
    std::optional<QHash<QString, platform::NetworkInterfaces::Counters32>> counters =
        QHash<QString, platform::NetworkInterfaces::Counters32>{{QStringLiteral("eth0"), {150, 20}},
                                                                {QStringLiteral("wlp2s0"), {6, 7}}};
    // The callbacks are, in order, the full list, the route, whether something changed, and the
    // counters. Asking about a change also clears it, as a real announcement is told once; without
    // a watch the answer stays yes, since nothing could be ruled out.
    NetworkReader::KeptList list({[&] {
                                      ++listed;
                                      return std::optional<QList<Entry>>(entries);
                                  },
                                  [&] {
                                      ++routed;
                                      return std::optional<QString>(QStringLiteral("eth0"));
                                  },
                                  [&] { return std::exchange(changed, false) || !watching; }, [&] { return counters; }});
    std::optional<QList<Entry>> got;
    std::optional<QString> route;
    list.read(got, route);
    // The first reading returns the list's own 100 bytes, not the 150 of the counter table.
    EXPECT_EQ(got, entries);
    EXPECT_EQ(route, QStringLiteral("eth0"));
    // Nothing announced: the counters alone, on the list kept.
    list.read(got, route);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(routed, 1);
    ASSERT_TRUE(got);
    // The new counters are laid over the kept entries; address entries pass through unchanged.
    EXPECT_EQ((*got)[0].rx32, 150u);
    EXPECT_EQ((*got)[0].tx32, 20u);
    EXPECT_EQ((*got)[1].address, QStringLiteral("10.0.0.2"));
    EXPECT_EQ((*got)[2].tx32, 7u);
    NetworkReader::resetWidening();
    // 150 + 6, on totals just reset. Totals left under the same names by other tests would
    // otherwise be part of the sum.
    EXPECT_EQ(NetworkReader::sample(std::nullopt, {[&got] { return got; }, [] { return std::nullopt; }, {}}).rx, 156u);
    // Each of these reads everything again, once.
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a change announced", [&] { changed = true; }},
        {"no watch", [&] { watching = false; }},
        {"counters unreadable", [&] { counters.reset(); }},
        {"a counted interface not in the counters", [&] { counters->remove(QStringLiteral("wlp2s0")); }},
    };
    for (const Case& c : cases) {
        // Put back before each case so that one cause alone is at work. The changed flag clears
        // itself when it is asked.
        watching = true;
        counters = QHash<QString, platform::NetworkInterfaces::Counters32>{{QStringLiteral("eth0"), {1, 1}},
                                                                           {QStringLiteral("wlp2s0"), {1, 1}}};
        // The kept list now differs from the real one, so a result equal to entries can only come
        // from a new reading.
        entries[2].up = !entries[2].up; // the list read anew shows it
        c.make();
        const int before = listed;
        list.read(got, route);
        EXPECT_EQ(listed, before + 1) << c.what;
        EXPECT_EQ(got, entries) << c.what;
    }
    watching = true;
    counters = QHash<QString, platform::NetworkInterfaces::Counters32>{{QStringLiteral("eth0"), {1, 1}},
                                                                       {QStringLiteral("wlp2s0"), {1, 1}}};
    list.read(got, route);
    // The first reading plus one for each of the four cases; the quiet reading just above added
    // none.
    EXPECT_EQ(listed, 1 + int(cases.size()));
    EXPECT_EQ(list.listReadings(), listed);
}

TEST(NetworkReader, TheMachinesKeptCountersLieBetweenTwoFullReadings)
{
    NetworkReader::KeptList list;
    std::optional<QList<Entry>> kept;
    std::optional<QString> route;
    // Fills the kept list, so that the next reading can take the counters alone. That one is
    // placed between two full lists, whose values must enclose it.
    list.read(kept, route);
    const auto before = platform::NetworkInterfaces::list();
    list.read(kept, route);
    const auto after = platform::NetworkInterfaces::list();
    ASSERT_TRUE(before && after && kept);
    platform::NetworkInterfaces::ChangeWatch watch;
    EXPECT_TRUE(watch.watching());
    // Finds the counter entry by name, since the lists may differ in order or length.
    const auto linkOf = [](const QList<Entry>& list, const QString& name) {
        for (const Entry& e : list)
            if (e.family == Family::link && e.name == name)
                return std::optional<Entry>(e);
        return std::optional<Entry>();
    };
    int compared = 0;
    for (const Entry& e : *kept) {
        const auto b = linkOf(*before, e.name), a = linkOf(*after, e.name);
        // An interface can come or go between the readings; without all three values there is
        // nothing to compare.
        if (e.family != Family::link || !e.rx32 || !b || !a || !b->rx32 || !a->rx32)
            continue;
        // Counters only grow here (32-bit differences, so a wrap between the readings still holds).
        EXPECT_LE(quint32(*e.rx32 - *b->rx32), quint32(*a->rx32 - *b->rx32)) << e.name.toStdString();
        // For example 4294967290 before, 4 kept and 10 after give differences of 10 and 16, which
        // stay in order although the raw values fell.
        EXPECT_LE(quint32(*e.tx32 - *b->tx32), quint32(*a->tx32 - *b->tx32)) << e.name.toStdString();
        ++compared;
    }
    // Keeps the test from passing when everything was skipped.
    EXPECT_GT(compared, 0);
    EXPECT_EQ(route, platform::NetworkInterfaces::defaultRoute());
}

// A link coming up is announced, read away off the asking thread and told
// once. It runs in a child in a network namespace of its own (its loopback
// brought up), so the machine's own links are never touched.
TEST(NetworkInterfaces, AChangeWatchSeesALinkComeUpOnce)
{
    // The test runs itself again as the child, and this variable tells the two apart. Without it
    // the child would start children without end.
    if (qEnvironmentVariableIsSet("QV_NETNS_CHILD")) {
        // Made before the link comes up, since a watch hears just what happens after it is set.
        platform::NetworkInterfaces::ChangeWatch watch;
        ASSERT_TRUE(watch.watching());
        EXPECT_FALSE(watch.changed());
        ASSERT_EQ(QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"}), 0);
        // The call that returns true also uses up the announcement, so the later check must find
        // nothing.
        EXPECT_TRUE(test::waitUntil([&] { return watch.changed(); }, 3000));
        // The condition never holds, so this is a plain wait of 100 ms in which a second
        // announcement could still arrive.
        test::waitUntil([] { return false; }, 100);
        EXPECT_FALSE(watch.changed()) << "told once";
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_NETNS_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // unshare writes its errors to standard error; merging brings them into the output searched
    // below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), {"--net", QCoreApplication::applicationFilePath(),
                                            "--gtest_filter=NetworkInterfaces.AChangeWatchSeesALinkComeUpOnce"});
    // A machine that cannot run this, for want of the tool or of the right to make a namespace,
    // skips the test and does not fail it.
    if (!child.waitForStarted(3000) || !child.waitForFinished(30000))
        GTEST_SKIP() << "no network namespace to be had here";
    const QByteArray out = child.readAll();
    if (out.contains("unshare failed") || out.contains("unshare: "))
        GTEST_SKIP() << "no network namespace to be had here";
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_FALSE(out.contains("[  FAILED  ]")) << out.constData();
}
