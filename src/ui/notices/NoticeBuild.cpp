/*
 * Hands out the addresses set at build time as trimmed strings, and turns such a text into a URL
 * when it is a usable https one.
 */
#include "ui/notices/NoticeBuild.h"

#include "qv_notice_build.h"

namespace qv::NoticeBuild {

QString feedAddress() { return QString::fromUtf8(QV_NOTICE_FEED_VALUE).trimmed(); }
QString brimletAddress() { return QString::fromUtf8(QV_BRIMLET_URL_VALUE).trimmed(); }
QString halyardAddress() { return QString::fromUtf8(QV_HALYARD_URL_VALUE).trimmed(); }
QString boxfairStoreApp() { return QString::fromUtf8(QV_BOXFAIR_STORE_APP_VALUE).trimmed(); }
QString tipAddress() { return QString::fromUtf8(QV_TIP_URL_VALUE).trimmed(); }
QString wishesAddress() { return QString::fromUtf8(QV_WISHES_URL_VALUE).trimmed(); }

std::optional<QUrl> httpsUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!address.startsWith(QLatin1String("https:")) || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace qv::NoticeBuild
