#pragma once

#include <QString>

namespace qv::platform {

// Shows a file in the user's file manager: the file selected through the
// session bus's FileManager1 service when one answers, else its folder opened
// by the desktop's default handler. Main thread.
class FileManager {
public:
    // Whether anything was asked to show it.
    static bool showItem(const QString& path);
};

} // namespace qv::platform
