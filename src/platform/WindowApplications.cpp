/*
 * Tells which application is in front, by name, and how many have a normal window. `read` takes
 * the front id from the ActiveApplication, looks its name up in the desktop entries and counts the
 * window list by application. The result is kept for a short while in mutable members without a
 * lock, so calls on one object belong on one thread.
 */
#include "WindowApplications.h"

#include "ActiveApplication.h"
#include "DesktopEntries.h"

#include <QSet>

namespace qv::platform {

WindowApplications::WindowApplications(DesktopWindowSystem& windows, ActiveApplication& active, QStringList entryFolders)
    : m_windows(windows)
    , m_active(active)
    , m_folders(entryFolders.isEmpty() ? DesktopEntries::standardFolders() : std::move(entryFolders))
{
}

WindowApplications& WindowApplications::shared()
{
    // Neither object is ever deleted, so no destructor of theirs runs during exit, and the
    // reference `apps` holds to `active` stays valid.
    static auto* active = new ActiveApplication(DesktopWindowSystem::current());
    static auto* apps = new WindowApplications(DesktopWindowSystem::current(), *active);
    return *apps;
}

int WindowApplications::countOf(const QList<ListedWindow>& windows,
                                const std::function<std::optional<QString>(quint32)>& applicationOf)
{
    // The prefixes keep the three kinds of key apart: process 42 and window 42 count as two.
    QSet<QString> seen;
    for (const ListedWindow& w : windows) {
        if (!w.normal)
            continue;
        if (const auto id = applicationOf ? applicationOf(w.id) : std::nullopt; id && !id->isEmpty())
            seen.insert(QStringLiteral("app:") + *id);
        else if (w.pid > 0)
            seen.insert(QStringLiteral("pid:") + QString::number(w.pid));
        else
            seen.insert(QStringLiteral("window:") + QString::number(w.id));
    }
    return int(seen.size());
}

QString WindowApplications::nameOf(const QString& id) const
{
    if (id == ActiveApplication::ownID)
        return QStringLiteral("Quorvane");
    const DesktopEntries entries(m_folders);
    if (const auto entry = entries.entry(id))
        if (const auto shown = DesktopEntries::entryAtPath(entry->path); shown && !shown->name.isEmpty())
            return shown->name;
    return id;
}

WindowApplications::Reading WindowApplications::read() const
{
    // Asked before the kept reading is considered, so an old answer is not given once the source
    // is unavailable.
    if (!m_active.isAvailable())
        return {};
    if (m_since.isValid() && m_since.elapsed() < reuseMs)
        return m_last;
    Reading r;
    if (const auto id = m_active.current())
        r.front = nameOf(*id);
    r.count = countOf(m_windows.clientList(), [this](quint32 window) { return m_active.applicationOf(window); });
    m_last = r;
    m_since.start();
    return r;
}

} // namespace qv::platform
