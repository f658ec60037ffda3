#include "services/network/WebAddress.h"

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

bool isLocalHost(const QString& rawHost)
{
    const QString host = rawHost.toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) || host.endsWith(QLatin1String(".local")))
        return true;
    if (host == QLatin1String("::1") || host == QLatin1String("[::1]"))
        return true;
    const auto v4 = dottedIPv4(host);
    if (!v4)
        return false;
    const quint32 a = *v4;
    return (a >> 24) == 10 || (a >> 24) == 127 || (a >> 16) == ((169u << 8) | 254u)
        || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u);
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
