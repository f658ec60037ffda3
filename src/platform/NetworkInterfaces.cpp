#include "NetworkInterfaces.h"

#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

namespace qv::platform::NetworkInterfaces {

std::optional<QList<Entry>> list()
{
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0)
        return std::nullopt;
    QList<Entry> entries;
    for (const ifaddrs* a = head; a; a = a->ifa_next) {
        Entry e;
        e.name = QString::fromLocal8Bit(a->ifa_name);
        e.up = a->ifa_flags & IFF_UP;
        e.loopback = a->ifa_flags & IFF_LOOPBACK;
        if (!a->ifa_addr) {
            entries.append(e);
            continue;
        }
        if (a->ifa_addr->sa_family == AF_PACKET) {
            e.family = Entry::Family::link;
            if (a->ifa_data) {
                const auto* stats = static_cast<const rtnl_link_stats*>(a->ifa_data);
                e.rx32 = stats->rx_bytes;
                e.tx32 = stats->tx_bytes;
            }
        } else if (a->ifa_addr->sa_family == AF_INET) {
            e.family = Entry::Family::ipv4;
            char host[NI_MAXHOST] = {};
            if (::getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
                e.address = QString::fromLatin1(host);
        }
        entries.append(e);
    }
    ::freeifaddrs(head);
    return entries;
}

std::optional<QString> defaultRoute(const QString& routeTable)
{
    QFile f(routeTable);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = f.read(1 << 20).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // Iface Destination Gateway Flags …: destination 0 with mask 0 is the default.
        if (fields.size() >= 8 && fields[1] == "00000000" && fields[7] == "00000000")
            return QString::fromLocal8Bit(fields[0]);
    }
    return std::nullopt;
}

std::optional<QString> kindName(const QString& name, const QString& classFolder)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString folder = classFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(folder + QStringLiteral("/wireless")) || QFileInfo::exists(folder + QStringLiteral("/phy80211")))
        return QStringLiteral("Wi-Fi");
    QFile type(folder + QStringLiteral("/type"));
    // ARPHRD_ETHER on a real device (virtual ones have no device link).
    if (type.open(QIODevice::ReadOnly) && type.read(16).trimmed() == "1" && QFileInfo::exists(folder + QStringLiteral("/device")))
        return QStringLiteral("Ethernet");
    return std::nullopt;
}

} // namespace qv::platform::NetworkInterfaces
