#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace qv::platform {

// The application a window belongs to, known by desktop-file id, from the
// window's own properties as other programs wrote them.
namespace WindowApplicationID {

// Ids longer than this are not taken.
constexpr int maxIDBytes = 255;
// Desktop entries larger than this are skipped.
constexpr qint64 maxEntryBytes = 64 * 1024;

// `gtkApplicationID` (_GTK_APPLICATION_ID) when it is valid UTF-8 within the
// cap; else WM_CLASS ("instance\0class\0") matched against the desktop entries
// of `folders` in search order: StartupWMClass equal to the class, then to the
// instance, then an entry id equal to either ignoring case. None without a match.
std::optional<QString> resolve(const QByteArray& gtkApplicationID, const QByteArray& wmClass,
                               const QStringList& folders);

} // namespace WindowApplicationID

} // namespace qv::platform
