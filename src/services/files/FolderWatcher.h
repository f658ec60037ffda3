#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace qv {

namespace platform {
class FileWatch;
}

// One direct child of a watched folder.
struct FolderEntry {
    QUrl url;
    QString name;
    bool isDirectory = false;
    qint64 size = 0;
    QDateTime modified; // invalid when unknown
    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// The coarse kind of an entry, in the order the kind sort ranks them.
enum class FolderKind { folder, image, document, video, audio, archive, other };

namespace FolderKinds {
const QList<FolderKind>& all();
QString toString(FolderKind kind);
std::optional<FolderKind> fromString(const QString& text);
// A directory is a folder; otherwise the lower-cased extension decides.
FolderKind of(const FolderEntry& entry);
QString title(FolderKind kind);
} // namespace FolderKinds

enum class FolderSort { name, newest, size, kind };

namespace FolderSorts {
const QList<FolderSort>& all();
QString toString(FolderSort sort);
std::optional<FolderSort> fromString(const QString& text);
QString title(FolderSort sort);
} // namespace FolderSorts

// Keeps the listing of one folder current: lists it on a worker thread and
// lists it again 0.18 s after the last change the file system reports in it.
// A folder that is not there (yet, or any more) is waited for in its parent.
// A listing that arrives for a path no longer watched is dropped. Main thread.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    // The listing stops here, before any sorting or filtering, so that a
    // huge folder stays bounded in time and memory.
    static constexpr int listingLimit = 20000;
    static constexpr int debounceMs = 180;

    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    const QList<FolderEntry>& entries() const { return m_entries; }
    bool isReadable() const { return m_readable; }
    // Not readable because nothing is at the path (a dangling link included).
    bool isMissing() const { return m_missing; }
    // The folder holds more than the listing took (`listingLimit`).
    bool isCut() const { return m_cut; }
    const QString& path() const { return m_path; }
    bool isWatching() const { return m_watching; }

    void watch(const QString& path);
    void stop();
    void reload();

    struct Listing {
        QList<FolderEntry> entries;
        bool readable = true;
        bool missing = false; // unreadable because nothing is there
        bool cut = false;     // more entries than the limit
        friend bool operator==(const Listing&, const Listing&) = default;
    };
    // The direct, not hidden children of an absolute folder path, at most
    // `limit` of them; unreadable for anything that is not a readable folder.
    static Listing list(const QString& path, int limit = listingLimit);
    // Stable orders: name (numbers by value, case ignored), newest, size, kind.
    static QList<FolderEntry> sorted(QList<FolderEntry> entries, FolderSort sort);

signals:
    void changed();

private:
    void start();
    // Watches the parent of a folder that is not there, to list it once it is.
    void awaitFolder();
    void scheduleReload();
    void publish(const Listing& listing);

    QList<FolderEntry> m_entries;
    bool m_readable = true;
    bool m_missing = false;
    bool m_cut = false;
    QString m_path;
    bool m_watching = false;
    bool m_awaiting = false; // m_source watches the parent, not the folder
    platform::FileWatch* m_source = nullptr;
    QTimer m_pending;
    quint64 m_generation = 0;
};

} // namespace qv
