#include "services/network/WebAddress.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace qv::WebAddress {

static std::optional<quint32> dottedIPv4(const QString& host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        bool ok = false;
        const uint n = part.toUInt(&ok, 10);
        if (!ok || n > 255)
            return std::nullopt;
        value = (value << 8) | n;
    }
    return value;
}

static bool isOwnNetworkIPv4(quint32 a)
{
    return (a >> 24) == 0 || (a >> 24) == 10 || (a >> 24) == 127 || (a >> 16) == ((169u << 8) | 254u)
        || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u);
}

bool isLocalHost(const QString& rawHost)
{
    QString host = rawHost.toLower();
    // A name with its root dot ("printer.local.") is the same name.
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) || host.endsWith(QLatin1String(".local")))
        return true;
    if (const auto v4 = dottedIPv4(host))
        return isOwnNetworkIPv4(*v4);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (!host.contains(QLatin1Char(':')))
        return false;
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    // ::ffff:192.168.1.1 is that IPv4 address.
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return isOwnNetworkIPv4(v4);
    // Loopback, unspecified, link-local fe80::/10, unique local fc00::/7, site-local fec0::/10.
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6) || address.isLinkLocal()
        || address.isUniqueLocalUnicast() || address.isSiteLocal();
}

std::optional<QUrl> resolve(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A choice token of a custom source stands for one of its values.
    static const QRegularExpression choice(QStringLiteral("\\{choice:[a-z0-9_]{1,16}\\}"));
    trimmed.replace(choice, QStringLiteral("x"));
    // No line break, tab or space may hide inside what is loaded.
    for (const QChar c : trimmed)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    const QUrl url(trimmed);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http") && isLocalHost(url.host()))
        return url;
    return std::nullopt;
}

} // namespace qv::WebAddress
