/*
 * Sorts hosts and IP addresses by where they lead, and decides on that basis what may be loaded.
 * The decision falls in two stages: a text first becomes a URL judged by its host as written,
 * without any lookup, and before a connection the host is looked up and its whole address list is
 * judged. Both stages share one classification of addresses, so a name that passes the first stage
 * over https is still refused if it resolves to a link-local address.
 */
#include "services/network/WebAddress.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QHostInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace qv::WebAddress {

namespace {

// Takes the address in host byte order, first octet highest, so a right shift leaves the network
// prefix to compare.
Reach reachOfIPv4(quint32 a)
{
    const quint32 top = a >> 24;
    if ((a >> 16) == ((169u << 8) | 254u))
        return Reach::linkLocal;
    if (top == 127 || top == 0)
        return Reach::loopback;
    if (top == 10 || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u))
        return Reach::ownNetwork;
    return Reach::internet;
}

} // namespace

Reach reach(const QHostAddress& given)
{
    // A null address gets the reach that plain http is refused for.
    if (given.isNull())
        return Reach::internet;
    if (given.protocol() == QAbstractSocket::IPv4Protocol)
        return reachOfIPv4(given.toIPv4Address());
    const Q_IPV6ADDR b = given.toIPv6Address();
    // ::ffff:a.b.c.d, ::a.b.c.d and 64:ff9b::a.b.c.d carry an IPv4 address.
    const auto zeros = [&b](int from, int to) {
        for (int i = from; i < to; ++i)
            if (b[i] != 0)
                return false;
        return true;
    };
    const quint32 tail = (quint32(b[12]) << 24) | (quint32(b[13]) << 16) | (quint32(b[14]) << 8) | quint32(b[15]);
    if (zeros(0, 10) && b[10] == 0xff && b[11] == 0xff)
        return reachOfIPv4(tail);
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b && zeros(4, 12))
        return reachOfIPv4(tail);
    // The bound on the tail leaves :: (tail 0) and ::1 (tail 1) to the IPv6 checks below, which
    // count both as loopback.
    if (zeros(0, 12) && tail > 1)
        return reachOfIPv4(tail);
    QHostAddress address(given);
    address.setScopeId(QString());
    // Must come before the unique-local test: fd00:ec2::254 lies within fc00::/7 and would
    // otherwise count as own network.
    if (address.isLinkLocal() || address == QHostAddress(QStringLiteral("fd00:ec2::254")))
        return Reach::linkLocal;
    if (address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6))
        return Reach::loopback;
    if (address.isUniqueLocalUnicast() || address.isSiteLocal())
        return Reach::ownNetwork;
    return Reach::internet;
}

Reach reachOfHost(const QString& rawHost)
{
    QString host = rawHost.toLower();
    // A name with its root dot ("printer.local.") is the same name.
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return Reach::loopback;
    if (host.endsWith(QLatin1String(".local")))
        return Reach::ownNetwork;
    // Only a literal the URL itself wrote in canonical form is an address here;
    // names (and the numeric forms a URL normalises) are judged as connected.
    const QHostAddress address(host);
    if (!address.isNull())
        return reach(address);
    return Reach::internet;
}

bool isLocalHost(const QString& host)
{
    const Reach r = reachOfHost(host);
    return r == Reach::loopback || r == Reach::ownNetwork;
}

std::optional<QUrl> resolve(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A choice token of a custom source stands for one of its values.
    static const QRegularExpression choice(QStringLiteral("\\{choice:[a-z0-9_]{1,16}\\}"));
    // The braces give way to a plain letter, so the URL returned holds "x" where the token stood,
    // not one of the choices.
    trimmed.replace(choice, QStringLiteral("x"));
    // No line break, tab or space may hide inside what is loaded.
    for (const QChar c : trimmed)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    const QUrl url(trimmed);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const Reach r = reachOfHost(url.host());
    // Stands before the scheme tests so that https does not let a link-local host through.
    if (r == Reach::linkLocal)
        return std::nullopt;
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http") && (r == Reach::loopback || r == Reach::ownNetwork))
        return url;
    return std::nullopt;
}

Connect judged(const QString& scheme, const QList<QHostAddress>& addresses)
{
    if (addresses.isEmpty())
        return Connect::noHost;
    const bool plain = scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    for (const QHostAddress& a : addresses) {
        const Reach r = reach(a);
        if (r == Reach::linkLocal || (plain && r == Reach::internet))
            return Connect::refused;
    }
    return Connect::allowed;
}

QCoro::Task<Connect> mayConnect(QUrl url)
{
    QString host = url.host();
    if (host.isEmpty())
        co_return Connect::refused;
    const QHostAddress literal(host);
    if (!literal.isNull())
        co_return judged(url.scheme(), {literal});
    // The connection that follows looks the name up through the same cache,
    // so it reaches the addresses judged here.
    auto promise = std::make_shared<QPromise<QList<QHostAddress>>>();
    QFuture<QList<QHostAddress>> found = promise->future();
    promise->start();
    QHostInfo::lookupHost(host, [promise](const QHostInfo& info) {
        // A failed lookup becomes an empty list, which judged() reports as noHost. The callback
        // holds its own share of the promise, so the promise outlives this coroutine if that is
        // destroyed while it waits.
        promise->addResult(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
        promise->finish();
    });
    const QList<QHostAddress> addresses = co_await found;
    co_return judged(url.scheme(), addresses);
}

} // namespace qv::WebAddress
