#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace qv::WebAddress {

// The rule for addresses the program loads on the user's behalf (feeds,
// pictures named by them, custom sources): trimmed, a URL with a host and
// the scheme https, or http only for a host of this machine or network.
// Everything else (file:, javascript:, data:, ftp:, public http, a text that
// is no URL) is refused, so no request goes out for it.
std::optional<QUrl> resolve(const QString& text);

// This machine or its own network: "localhost", "*.localhost", "*.local"
// (a final dot allowed), a dotted IPv4 address in 0/8, 10/8, 127/8,
// 169.254/16, 172.16/12 or 192.168/16 (also as ::ffff:a.b.c.d), or an IPv6
// address that is loopback, unspecified, link-local, unique local or site-local.
bool isLocalHost(const QString& host);

} // namespace qv::WebAddress
