#include "services/network/NetworkReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using Entry = platform::NetworkInterfaces::Entry;
using Family = Entry::Family;

namespace {

Entry link(const char* name, quint32 rx, quint32 tx, bool up = true, bool loopback = false)
{
    return {QString::fromLatin1(name), up, loopback, Family::link, rx, tx, {}};
}
Entry ipv4(const char* name, const char* address, bool up = true, bool loopback = false)
{
    return {QString::fromLatin1(name), up, loopback, Family::ipv4, std::nullopt, std::nullopt, QString::fromLatin1(address)};
}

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
    const struct {
        quint32 rx;
        quint64 widened;
    } steps[] = {{1000, 1000}, {1000, 1000}, {4294967000u, 4294967000ull}, {500, 4294967796ull}, {10000, 4294977296ull}};
    for (const auto& s : steps)
        EXPECT_EQ(NetworkReader::widen(QStringLiteral("eth0"), s.rx, 2000).rx, s.widened) << s.rx;
    // Restarted below the upper half: grows by the new value.
    NetworkReader::widen(QStringLiteral("eth1"), 10000, 0);
    EXPECT_EQ(NetworkReader::widen(QStringLiteral("eth1"), 300, 0).rx, 10300u);
}

TEST(NetworkReader, SamplesAddressesAndNames)
{
    NetworkReader::resetWidening();
    QList<Entry> entries = {link("lo", 5, 5, true, true), ipv4("lo", "127.0.0.1", true, true),
                            link("tun0", 100, 10),        ipv4("tun0", "10.0.0.2"),
                            link("wlp2s0", 1000, 2000),   ipv4("wlp2s0", "192.168.1.20"),
                            link("eth9", 7, 7, false),    link("wlp2s0", 1000, 2000)};
    const auto system = fake(&entries, QStringLiteral("wlp2s0"));
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("wlp2s0"), system).rx, 2000u); // listed twice, counted twice
    const NetSample all = NetworkReader::sample(std::nullopt, system);
    EXPECT_EQ(all.rx, 100u + 2000u);
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("en0"), system).tx, 4000u);
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("nope"), system).rx, 0u);
    EXPECT_EQ(NetworkReader::sample(QStringLiteral("eth9"), system).rx, 0u); // down

    EXPECT_EQ(NetworkReader::localIPv4(std::nullopt, system), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(NetworkReader::localIPv4(std::nullopt, fake(&entries)), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(NetworkReader::localIPv4(QStringLiteral("eth9"), system), std::nullopt);
    EXPECT_EQ(NetworkReader::localIPv4(QStringLiteral("lo"), system), std::nullopt);

    const QList<NetInterface> names = NetworkReader::interfaces(system);
    EXPECT_EQ(names, (QList<NetInterface>{{"tun0", "tun0"}, {"wlp2s0", "Wi-Fi"}}));

    // One interface of two goes down: the sum falls.
    entries.removeAt(2);
    EXPECT_LT(NetworkReader::sample(std::nullopt, system).rx, all.rx);

    const NetworkReader::System broken{[] { return std::optional<QList<Entry>>(); }, {}, {}};
    EXPECT_EQ(NetworkReader::sample(std::nullopt, broken).rx, 0u);
    EXPECT_TRUE(NetworkReader::interfaces(broken).isEmpty());
}

TEST(NetworkInterfaces, DefaultRouteAndThisMachine)
{
    QTemporaryDir dir;
    QFile route(dir.filePath("route"));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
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
