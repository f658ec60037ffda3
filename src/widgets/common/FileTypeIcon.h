#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace qv {

// The desktop icon theme's picture of a file's type, told from its name (a
// folder's when `directory`), at `side` points drawn at 2x; once per type and
// side. None when the theme has no icon for it: callers draw a symbol.
std::optional<QImage> fileTypeIcon(const QString& path, bool directory, int side);

} // namespace qv
