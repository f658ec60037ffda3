#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv::platform {

// The machine's interface address list (getifaddrs), as plain entries.
namespace NetworkInterfaces {

struct Entry {
    QString name;
    bool up = false;
    bool loopback = false;
    enum class Family { link, ipv4, other } family = Family::other;
    // Link entries: the kernel's 32-bit byte counters.
    std::optional<quint32> rx32, tx32;
    // IPv4 entries: the numeric address.
    QString address;
};

// None when the list cannot be read.
std::optional<QList<Entry>> list();

// The interface of the default IPv4 route, from a route table in
// /proc/net/route's form; none without one.
std::optional<QString> defaultRoute(const QString& routeTable = QStringLiteral("/proc/net/route"));

// "Wi-Fi" for a wireless interface, "Ethernet" for a wired one, else none,
// as a net class folder (/sys/class/net) tells.
std::optional<QString> kindName(const QString& name, const QString& classFolder = QStringLiteral("/sys/class/net"));

} // namespace NetworkInterfaces

} // namespace qv::platform
