#pragma once

#include "platform/DesktopWindowSystem.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::platform {

class ActiveApplication;

// The applications that have a normal window, and the frontmost one by its
// shown name, from the window manager's lists (EWMH). Without X11 there is
// no frontmost application and none is counted.
class WindowApplications {
public:
    struct Reading {
        std::optional<QString> front; // the entry's localised name
        int count = 0;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // Readings within this time of the last one are answered from it: the
    // lists cost round trips to the X server, and every tile asks each tick.
    static constexpr qint64 reuseMs = 1000;

    WindowApplications(DesktopWindowSystem& windows, ActiveApplication& active, QStringList entryFolders = {});
    // The process's own, on its window system; made on first use.
    static WindowApplications& shared();

    Reading read() const;

    // How many applications the normal windows belong to: windows of one
    // application count once; a window whose application is unknown counts
    // by its process, and without a process by itself.
    static int countOf(const QList<ListedWindow>& windows,
                       const std::function<std::optional<QString>(quint32)>& applicationOf);
    // The shown name of an application id: its entry's localised Name, this
    // program's own name for its own windows, else the id itself.
    QString nameOf(const QString& id) const;

private:
    DesktopWindowSystem& m_windows;
    ActiveApplication& m_active;
    QStringList m_folders;
    mutable Reading m_last;
    mutable QElapsedTimer m_since;
};

} // namespace qv::platform
