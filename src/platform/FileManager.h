#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

namespace qv::platform {

// Shows a file in the user's file manager: the file selected through the
// FileManager1 service of the session bus when one answers, else its folder
// opened by the desktop's default handler. Asks without waiting; main thread.
class FileManager {
public:
    using OpenFolder = std::function<bool(const QString& folder)>;

    static void showItem(const QString& path);
    // Opens a folder itself (a mount point) with the desktop's default
    // handler, the path handed over as one argument, never through a shell.
    // False for a path that is not an absolute one, not a folder (links
    // followed), or when nothing started.
    static bool openFolder(const QString& folder);
    // Opens a file or folder with the desktop's default application for its
    // type, the same way; the file itself is never run.
    static bool openItem(const QString& path);
    // The same on a given bus, with the fallback given (tests).
    static void showItem(const QString& path, QDBusConnection bus, OpenFolder openFolder);
};

} // namespace qv::platform
