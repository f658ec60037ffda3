#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace qv::NoticeBuild {

// The addresses this build reaches out to, set when building (QV_NOTICE_FEED,
// QV_BRIMLET_URL, QV_HALYARD_URL, QV_BOXFAIR_STORE_APP, QV_TIP_URL,
// QV_WISHES_URL). All are empty by default: a default build fetches no
// feed, offers no product, tip or wish form, and sends nothing.
QString feedAddress();
QString brimletAddress();
QString halyardAddress();
// The desktop-file id of the partner store's application.
QString boxfairStoreApp();
QString tipAddress();
QString wishesAddress();

// An address as these settings take it: its text starts with "https:"
// exactly, and it names a host. None for anything else, the empty text included.
std::optional<QUrl> httpsUrl(const QString& address);

} // namespace qv::NoticeBuild
