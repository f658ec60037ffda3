/*
 * Keeps the installed applications in a hash by desktop-file id and fills it on demand. A folder
 * change only marks the hash stale and emits changed(); the folders are walked in ensureRead(),
 * which entry() calls first and launch() reaches through entry(). Each read also rebuilds the
 * watch list, so later changes are noticed.
 */
#include "platform/DesktopEntryIndex.h"

#include "platform/FileWatch.h"

#include <QDir>
#include <QFileInfo>

namespace qv::platform {

DesktopEntryIndex::DesktopEntryIndex(QStringList folders, QObject* parent)
    : QObject(parent)
    , m_entries(std::move(folders))
    , m_watcher(new FileWatch(this))
{
    // Further changes are swallowed until the next read clears m_stale, so a burst of file events
    // gives one changed().
    connect(m_watcher, &FileWatch::directoryChanged, this, [this] {
        if (m_stale)
            return;
        m_stale = true;
        emit changed();
    });
}

DesktopEntryIndex::~DesktopEntryIndex() = default;

DesktopEntryIndex& DesktopEntryIndex::shared()
{
    // Created on first use and never deleted, so no destructor runs during exit.
    static auto* index = new DesktopEntryIndex;
    return *index;
}

void DesktopEntryIndex::ensureRead()
{
    if (!m_stale)
        return;
    m_stale = false;
    ++m_reads;
    ++m_generation;
    QStringList seen;
    m_byID = m_entries.installed(&seen);
    // A folder that does not exist yet is noticed through its parent.
    for (const QString& folder : m_entries.folders())
        if (!QFileInfo(folder).isDir())
            if (const QString parent = QFileInfo(folder).absolutePath(); QFileInfo(parent).isDir())
                seen << parent;
    // Two missing folders can share one parent.
    seen.removeDuplicates();
    if (const QStringList old = m_watcher->directories(); !old.isEmpty())
        m_watcher->removePaths(old);
    if (!seen.isEmpty())
        m_watcher->addPaths(seen);
}

std::optional<DesktopEntries::Entry> DesktopEntryIndex::entry(const QString& id)
{
    ensureRead();
    const auto it = m_byID.constFind(id);
    if (it == m_byID.cend())
        return std::nullopt;
    return *it;
}

bool DesktopEntryIndex::launch(const QString& id)
{
    const std::optional<DesktopEntries::Entry> e = entry(id);
    return e && DesktopEntries::launch(*e);
}

} // namespace qv::platform
