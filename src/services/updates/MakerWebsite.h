#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace qv::MakerWebsite {

// The maker's website as this build names it (the build setting QV_WEBSITE),
// only when it is an https address with a host; anything else (empty, http,
// javascript:, ...) is no website, and every link to it is left out.
std::optional<QUrl> base();
std::optional<QUrl> validated(const QString& text);
// A page of the website: `base` with `path` ("/changelog", "/news/slug").
std::optional<QUrl> page(const std::optional<QUrl>& base, const QString& path);

} // namespace qv::MakerWebsite
