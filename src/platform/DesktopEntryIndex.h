#pragma once

#include "platform/DesktopEntries.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>


namespace qv::platform {

class FileWatch;

// The installed applications by desktop-file id, read once and read again
// only after a change in one of the applications folders, so a lookup (a
// miss included) costs a table look-up, never a walk of the disk.
class DesktopEntryIndex : public QObject {
    Q_OBJECT
public:
    explicit DesktopEntryIndex(QStringList folders = DesktopEntries::standardFolders(), QObject* parent = nullptr);
    ~DesktopEntryIndex() override;
    static DesktopEntryIndex& shared();

    // The installed entry of an id; none for an id no installed entry has (a
    // path or a command line included).
    std::optional<DesktopEntries::Entry> entry(const QString& id);
    // Starts the installed entry of an id from its Exec line, without a shell;
    // false for an id with no installed entry.
    bool launch(const QString& id);

    const QStringList& folders() const { return m_entries.folders(); }

    // Grows by one each time the folders are read again.
    int generation() const { return m_generation; }
    // How often the folders were walked (tests, benchmarks).
    int reads() const { return m_reads; }

signals:
    // A folder changed: the next look-up reads them again.
    void changed();

private:
    void ensureRead();

    DesktopEntries m_entries;
    QHash<QString, DesktopEntries::Entry> m_byID;
    FileWatch* m_watcher = nullptr;
    bool m_stale = true;
    int m_generation = 0;
    int m_reads = 0;
};

} // namespace qv::platform
