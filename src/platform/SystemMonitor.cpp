/*
 * Looks up a fixed list of ids among the desktop entries it is given and launches the first one
 * found.
 */
#include "platform/SystemMonitor.h"

namespace qv::platform::SystemMonitor {

const QStringList& candidates()
{
    static const QStringList ids = {
        QStringLiteral("gnome-system-monitor"), QStringLiteral("org.gnome.SystemMonitor"),
        QStringLiteral("plasma-systemmonitor"), QStringLiteral("org.kde.plasma-systemmonitor"),
        QStringLiteral("xfce4-taskmanager"),    QStringLiteral("mate-system-monitor"),
    };
    return ids;
}

std::optional<DesktopEntries::Entry> installed(const DesktopEntries& entries)
{
    // List order decides: where both GNOME's and Xfce's monitors are installed, GNOME's is taken.
    for (const QString& id : candidates())
        if (auto entry = entries.entry(id))
            return entry;
    return std::nullopt;
}

bool open(const DesktopEntries& entries)
{
    // With no entry found, nothing is launched and the result is false.
    const auto entry = installed(entries);
    return entry && DesktopEntries::launch(*entry);
}

} // namespace qv::platform::SystemMonitor
