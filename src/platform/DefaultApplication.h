#pragma once

#include <QString>
#include <optional>

namespace qv::platform {

// The desktop's default application for a kind of file, as GIO reads it from
// the user's and the system's choices (mimeapps.list).
namespace DefaultApplication {

// The desktop-file id ("org.gnome.Calendar") of the default handler of a
// MIME type; none when the desktop names none.
std::optional<QString> forType(const QString& mimeType);

} // namespace DefaultApplication
} // namespace qv::platform
