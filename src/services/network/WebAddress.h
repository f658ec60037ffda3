#pragma once

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QString>
#include <QUrl>
#include <optional>

namespace qv::WebAddress {

// Where an address leads, as far as the program's rules care.
enum class Reach : int {
    linkLocal, // 169.254/16, fe80::/10, fd00:ec2::254 and their IPv4-mapped
               // forms: cloud metadata services and the like, never asked
    loopback,  // this computer: localhost, 127/8, 0/8, ::1
    ownNetwork, // the computer's own network: 10/8, 172.16/12, 192.168/16,
                // fc00::/7, fec0::/10, "*.local"
    internet,
};

// The reach of an IP address; IPv4-mapped, -compatible and NAT64 forms are
// judged as the IPv4 address they carry.
Reach reach(const QHostAddress& address);
// The reach of a host as a URL gives it: an address literal by its address;
// "localhost" and "*.localhost" loopback; "*.local" own network; any other
// name the internet (what it resolves to is judged when it is connected to).
Reach reachOfHost(const QString& host);

// The rule for addresses the program loads on the user's behalf (feeds,
// pictures named by them, custom sources): trimmed, a URL with a host and
// the scheme https, or http only for a host of this machine or network.
// A link-local host is refused by either scheme. Everything else (file:,
// javascript:, data:, ftp:, public http, a text that is no URL) is refused,
// so no request goes out for it.
std::optional<QUrl> resolve(const QString& text);

// This machine or its own network (loopback or ownNetwork), never link-local.
bool isLocalHost(const QString& host);

// Judged on the addresses a connection would use: the host is looked up
// (the lookup the connection then reuses from Qt's host cache) and the
// connection may go ahead only when no address is link-local and, for http,
// every address is on this computer or its network.
enum class Connect { allowed, refused, noHost };
QCoro::Task<Connect> mayConnect(QUrl url);
// The same judgement of addresses already known.
Connect judged(const QString& scheme, const QList<QHostAddress>& addresses);

} // namespace qv::WebAddress
