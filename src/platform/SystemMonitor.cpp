#include "platform/SystemMonitor.h"

#include <QDir>
#include <QProcess>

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
    for (const QString& id : candidates())
        if (auto entry = entries.entry(id))
            return entry;
    return std::nullopt;
}

bool open(const DesktopEntries& entries)
{
    const auto entry = installed(entries);
    if (!entry)
        return false;
    const auto arguments = DesktopEntries::execArguments(*entry);
    if (!arguments || arguments->isEmpty())
        return false;
    QProcess process;
    process.setProgram(arguments->first());
    process.setArguments(arguments->mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(entry->workingDirectory.isEmpty() ? QDir::homePath() : entry->workingDirectory);
    return process.startDetached();
}

} // namespace qv::platform::SystemMonitor
