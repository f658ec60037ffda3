#pragma once

#include <QString>

namespace qv {

// Where Quorvane keeps its data, and what happens to a data file that can no
// longer be read. Nothing is cached: a folder removed while running is made again.
namespace AppPaths {

// The data folder: QVX_APP_SUPPORT_DIR when set and not empty, otherwise
// $XDG_DATA_HOME/quorvane. Created (mode 0700) on every call; a failure to
// create it is left to the caller's own read or write to report.
QString appSupportDir();

// The cache folder ($XDG_CACHE_HOME/quorvane), created on every call.
QString cacheDir();

// The runtime folder of the login session ($XDG_RUNTIME_DIR, as Qt finds or
// makes it), for small records that must not outlive the session.
QString runtimeDir();

// Moves an unreadable file aside as <name>.<yyyy-MM-dd-HHmmss>.corrupt in its
// own folder. A second quarantine within the same second gets a numbered name,
// so no damaged copy is ever overwritten. Returns the new path, or an empty
// string when there was no file or the move failed.
QString quarantineUnreadable(const QString& filePath);

// Whether the data folder exists and takes new files. On false, `problem`
// says why in a sentence for the user (without the folder's path).
bool checkWritable(QString* problem = nullptr);

} // namespace AppPaths
} // namespace qv
