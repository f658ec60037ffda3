#pragma once

#include <QString>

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

} // namespace qv::NoticeBuild
