/*
 * Reads network state from the kernel: addresses through getifaddrs, the default route and byte
 * counters from /proc, and the kind of interface from /sys. The list, route and kind functions
 * keep no state between calls, while CounterFile keeps its descriptor and buffer from one reading
 * to the next. ChangeWatch listens on a netlink socket so that a caller can keep an earlier list
 * until changed() returns true. Its flags are atomic because the socket may be read on the watch
 * thread while another thread asks.
 */
#include "NetworkInterfaces.h"

#include "platform/WatchThread.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>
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
        // An interface may come without an address; it is still listed, with family other, so its
        // name and flags are not lost.
        if (!a->ifa_addr) {
            entries.append(e);
            continue;
        }
        if (a->ifa_addr->sa_family == AF_PACKET) {
            e.family = Entry::Family::link;
            if (a->ifa_data) {
                // For AF_PACKET entries the data is rtnl_link_stats, whose counters are 32 bits
                // wide and wrap at 4 GiB.
                const auto* stats = static_cast<const rtnl_link_stats*>(a->ifa_data);
                e.rx32 = stats->rx_bytes;
                e.tx32 = stats->tx_bytes;
            }
        } else if (a->ifa_addr->sa_family == AF_INET) {
            // Other families, IPv6 among them, stay in the list as other with an empty address.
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
    // Reads at most 1 MiB. The loop starts at 1 to pass over the heading line, and the first
    // matching route wins.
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
    // The name becomes one part of a path, so a slash would lead out of the class folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString folder = classFolder + QLatin1Char('/') + name;
    // Asked before the type, since wireless interfaces usually report the Ethernet type and have a
    // device link too.
    if (QFileInfo::exists(folder + QStringLiteral("/wireless")) || QFileInfo::exists(folder + QStringLiteral("/phy80211")))
        return QStringLiteral("Wi-Fi");
    QFile type(folder + QStringLiteral("/type"));
    // ARPHRD_ETHER on a real device (virtual ones have no device link).
    if (type.open(QIODevice::ReadOnly) && type.read(16).trimmed() == "1" && QFileInfo::exists(folder + QStringLiteral("/device")))
        return QStringLiteral("Ethernet");
    return std::nullopt;
}

CounterFile::CounterFile(const QString& path)
    : m_path(QFile::encodeName(path))
{
}

CounterFile::~CounterFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QHash<QString, Counters32>> CounterFile::read()
{
    // Opened at the first reading, and again after a failed one, which leaves m_fd at -1.
    if (m_fd < 0)
        m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return std::nullopt;
    if (m_buffer.isEmpty())
        m_buffer.resize(16384);
    qsizetype size = 0;
    // Reads on until the buffer is not filled. With 20000 bytes to read, a first reading that
    // fills all 16384 doubles the buffer to 32768, and the next brings the remaining 3616.
    for (;;) {
        if (size == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        // The offset is given outright, so a reading starts at the top of the file again without a
        // seek.
        const ssize_t n = ::pread(m_fd, m_buffer.data() + size, size_t(m_buffer.size() - size), off_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(m_fd);
            m_fd = -1;
            return std::nullopt;
        }
        size += n;
        // A short reading is the end: the kernel's list fills what it is asked for.
        if (n == 0 || size < m_buffer.size())
            break;
    }
    QHash<QString, Counters32> counters;
    const char* c = m_buffer.constData();
    const char* const end = c + size;
    // Two heading lines, then "  name: rx_bytes packets … (8 fields) tx_bytes …".
    for (int line = 0; c < end; ++line) {
        const char* const eol = std::find(c, end, '\n');
        const char* const colon = std::find(c, eol, ':');
        if (line >= 2 && colon != eol) {
            const char* from = c;
            while (from < colon && *from == ' ')
                ++from;
            // Decimal fields within the line only.
            const char* at = colon + 1;
            // Nine fields reach from rx_bytes (0) to tx_bytes (8). A line with fewer numbers, or
            // with no name before the colon, is left out.
            quint64 field[9] = {};
            int read = 0;
            for (; read < 9; ++read) {
                while (at < eol && (*at == ' ' || *at == '\t'))
                    ++at;
                if (at == eol || *at < '0' || *at > '9')
                    break;
                for (; at < eol && *at >= '0' && *at <= '9'; ++at)
                    field[read] = field[read] * 10 + quint64(*at - '0');
            }
            // The cast keeps the low 32 bits: 4294967301 becomes 5, as a wrapped 32-bit counter
            // would show.
            if (read == 9 && from < colon)
                counters.insert(QString::fromLocal8Bit(from, colon - from), {quint32(field[0]), quint32(field[8])});
        }
        c = eol == end ? end : eol + 1;
    }
    return counters;
}

ChangeWatch::ChangeWatch()
{
    // Non-blocking, so that drain() can read until the queue is empty and then return. When the
    // socket or the bind fails, m_fd ends at -1 and changed() answers true from then on.
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_fd < 0)
        return;
    sockaddr_nl address = {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Nothing to tell the asking thread: the next reading asks.
    m_thread = WatchThread::acquire();
    // Sets the flag and never clears it; clearing is left to changed(), so a change stays noted
    // until someone asks.
    const auto read = [this](int) {
        if (drain())
            m_changed = true;
        return WatchThread::Heard{false, m_broken.load()};
    };
    // If the watch thread does not take the socket, m_thread is left empty and changed() drains
    // the socket itself.
    if (!m_thread->listenTo(m_fd, &m_key, read, [] {}))
        m_thread.reset();
}

ChangeWatch::~ChangeWatch()
{
    // Once this returns the watch thread reads the socket no more.
    if (m_thread)
        m_thread->stopListening(&m_key);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ChangeWatch::changed()
{
    if (!watching())
        return true;
    // The exchange takes and clears the flag in one step, so a change arriving in between is kept
    // for the next call. m_broken is never cleared.
    if (m_thread)
        return m_changed.exchange(false) || m_broken;
    return drain() || m_broken;
}

bool ChangeWatch::drain()
{
    bool any = false;
    // The messages are not parsed, since their arrival alone is the answer; one cut short by this
    // size still counts.
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The queue is empty: the answer is whether anything was read before that.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return any;
        // Announcements lost (ENOBUFS): read anew. Any other failure ends
        // the watch, and every reading after reads everything.
        if (!(n < 0 && errno == ENOBUFS))
            m_broken = true;
        return true;
    }
}

} // namespace qv::platform::NetworkInterfaces
