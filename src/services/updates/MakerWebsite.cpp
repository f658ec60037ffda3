/*
 * Checks the website address set at build time and derives page addresses from it; a missing base
 * passes through page() as no page.
 */
#include "services/updates/MakerWebsite.h"

#include "services/BuildWebsite.h"

namespace qv::MakerWebsite {

std::optional<QUrl> validated(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // User info is refused too, so an address with a name before the host is no website.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> base()
{
    static const std::optional<QUrl> website = validated(QStringLiteral(QV_WEBSITE));
    return website;
}

std::optional<QUrl> page(const std::optional<QUrl>& base, const QString& path)
{
    if (!base)
        return std::nullopt;
    QUrl url = *base;
    QString root = url.path();
    // A base path "/app/" and the path "/news" give "/app/news", without a double slash; `path`
    // must bring its own leading slash.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    url.setPath(root + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace qv::MakerWebsite
