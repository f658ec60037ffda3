/*
 * Lists a folder on a pool thread, keeps the result on the main thread and repeats this as the
 * folder changes. watch() asks for a first listing and sets up a file watch; a reported change
 * restarts a short timer that leads to reload(), whose listing comes back through the event loop
 * to publish(). There the listing also decides whether to watch the folder itself or, while it is
 * missing, its parent. Separate helpers classify entries by extension and sort them, without
 * touching the watcher's state.
 */
#include "services/files/FolderWatcher.h"

#include "platform/FileWatch.h"
#include "settings/Localization.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <numeric>

namespace qv {

// Counts and reasons only, never a path.
Q_LOGGING_CATEGORY(lcFolder, "quorvane.folder", QtWarningMsg)

namespace {

// Rows must stand in the order of the FolderKind values, because toString() and title() use the
// value as an index. fromString() matches raw exactly, case included.
struct KindRow {
    FolderKind kind;
    const char* raw;
    const char* key;
    const char* title;
};

constexpr KindRow kKinds[] = {
    {FolderKind::folder, "folder", "folder.kind.folder", "Folders"},
    {FolderKind::image, "image", "folder.kind.image", "Images"},
    {FolderKind::document, "document", "folder.kind.document", "Documents"},
    {FolderKind::video, "video", "folder.kind.video", "Video"},
    {FolderKind::audio, "audio", "folder.kind.audio", "Audio"},
    {FolderKind::archive, "archive", "folder.kind.archive", "Archives"},
    {FolderKind::other, "other", "folder.kind.other", "Other"},
};

struct SortRow {
    FolderSort sort;
    const char* raw;
    const char* key;
    const char* title;
};

// Indexed by the FolderSort value as well, so a new order needs its row at the same position.
constexpr SortRow kSorts[] = {
    {FolderSort::name, "name", "folder.sort.name", "Name"},
    {FolderSort::newest, "newest", "folder.sort.newest", "Newest"},
    {FolderSort::size, "size", "folder.sort.size", "Size"},
    {FolderSort::kind, "kind", "folder.sort.kind", "Kind"},
};

QSet<QString> setOf(std::initializer_list<const char*> names)
{
    QSet<QString> out;
    for (const char* n : names)
        out.insert(QString::fromLatin1(n));
    return out;
}

const QSet<QString>& images()
{
    static const QSet<QString> s = setOf({"png", "jpg", "jpeg", "gif", "heic", "heif", "webp", "tiff", "tif", "bmp", "svg",
                                          "raw", "dng", "psd"});
    return s;
}
const QSet<QString>& documents()
{
    static const QSet<QString> s = setOf({"pdf", "txt", "md", "rtf", "doc", "docx", "pages", "xls", "xlsx", "numbers", "ppt",
                                          "pptx", "key", "csv", "json", "xml", "epub"});
    return s;
}
const QSet<QString>& videos()
{
    static const QSet<QString> s = setOf({"mp4", "mov", "m4v", "avi", "mkv", "webm", "mpg", "mpeg"});
    return s;
}
const QSet<QString>& audioTypes()
{
    static const QSet<QString> s = setOf({"mp3", "m4a", "wav", "aiff", "aac", "flac", "ogg"});
    return s;
}
const QSet<QString>& archives()
{
    static const QSet<QString> s = setOf({"zip", "dmg", "pkg", "tar", "gz", "tgz", "bz2", "7z", "rar", "xz"});
    return s;
}

} // namespace

const QList<FolderKind>& FolderKinds::all()
{
    static const QList<FolderKind> list = [] {
        QList<FolderKind> out;
        for (const KindRow& r : kKinds)
            out << r.kind;
        return out;
    }();
    return list;
}

QString FolderKinds::toString(FolderKind kind)
{
    return QString::fromLatin1(kKinds[int(kind)].raw);
}

std::optional<FolderKind> FolderKinds::fromString(const QString& text)
{
    for (const KindRow& r : kKinds)
        if (text == QLatin1String(r.raw))
            return r.kind;
    return std::nullopt;
}

FolderKind FolderKinds::of(const FolderEntry& entry)
{
    if (entry.isDirectory)
        return FolderKind::folder;
    const QString name = entry.url.isLocalFile() ? entry.url.toLocalFile() : entry.url.path();
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // In "/a/photo.JPG" the last slash is at 2 and the last dot at 8, so "jpg" is looked up. In
    // "/a.b/notes" the dot at 2 lies before the slash at 4, which gives other. "x.tar.gz" counts
    // by "gz" alone.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is a hidden name, not an extension.
    if (dot <= slash + 1)
        return FolderKind::other;
    const QString ext = name.mid(dot + 1).toLower();
    if (images().contains(ext))
        return FolderKind::image;
    if (documents().contains(ext))
        return FolderKind::document;
    if (videos().contains(ext))
        return FolderKind::video;
    if (audioTypes().contains(ext))
        return FolderKind::audio;
    if (archives().contains(ext))
        return FolderKind::archive;
    return FolderKind::other;
}

QString FolderKinds::title(FolderKind kind)
{
    const KindRow& r = kKinds[int(kind)];
    return L(QString::fromLatin1(r.key), QString::fromLatin1(r.title));
}

const QList<FolderSort>& FolderSorts::all()
{
    static const QList<FolderSort> list{FolderSort::name, FolderSort::newest, FolderSort::size, FolderSort::kind};
    return list;
}

QString FolderSorts::toString(FolderSort sort)
{
    return QString::fromLatin1(kSorts[int(sort)].raw);
}

std::optional<FolderSort> FolderSorts::fromString(const QString& text)
{
    for (const SortRow& r : kSorts)
        if (text == QLatin1String(r.raw))
            return r.sort;
    return std::nullopt;
}

QString FolderSorts::title(FolderSort sort)
{
    const SortRow& r = kSorts[int(sort)];
    return L(QString::fromLatin1(r.key), QString::fromLatin1(r.title));
}

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounceMs);
    m_pending.setTimerType(Qt::PreciseTimer);
    connect(&m_pending, &QTimer::timeout, this, &FolderWatcher::reload);
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::watch(const QString& path)
{
    // The same path is ignored only while it is watched, so asking again after a failed watch
    // tries anew.
    if (path == m_path && (m_watching || path.isEmpty()))
        return;
    stop();
    m_path = path;
    if (path.isEmpty()) {
        // A default Listing counts as readable, so clearing the path leaves no error state behind.
        publish({});
        return;
    }
    // The result is delivered through the event loop, so it is applied after start() has set the
    // flags.
    reload();
    start();
}

// Ends the watch but keeps the path and the entries, so reload() still works afterwards.
void FolderWatcher::stop()
{
    m_pending.stop();
    delete m_source;
    m_source = nullptr;
    m_watching = false;
    m_awaiting = false;
    // A listing under way for this path is still applied; one for an older
    // path is dropped by its generation.
}

// Expects m_source to be null, which stop() and publish() see to. A path that is no folder empties
// the entries at once, and only when nothing is there does the wait in the parent begin.
void FolderWatcher::start()
{
    const QFileInfo info(m_path);
    if (!info.isAbsolute() || !info.isDir()) {
        m_readable = false;
        m_missing = info.isAbsolute() && !info.exists();
        m_entries.clear();
        m_cut = false;
        if (m_missing)
            awaitFolder();
        emit changed();
        return;
    }
    m_source = new platform::FileWatch(this);
    if (!m_source->addPath(m_path)) {
        delete m_source;
        m_source = nullptr;
        m_readable = false;
        m_missing = false;
        m_entries.clear();
        m_cut = false;
        emit changed();
        return;
    }
    connect(m_source, &platform::FileWatch::directoryChanged, this, &FolderWatcher::scheduleReload);
    m_watching = true;
}

// Watches the direct parent only. When that is absent too, or the path is the root, m_watching
// stays false and a later watch() of the same path tries again.
void FolderWatcher::awaitFolder()
{
    const QString parent = QFileInfo(m_path).absolutePath();
    if (parent == m_path || !QFileInfo(parent).isDir())
        return;
    m_source = new platform::FileWatch(this);
    if (!m_source->addPath(parent)) {
        delete m_source;
        m_source = nullptr;
        return;
    }
    // A change to a sibling also leads to a listing; publish() then finds the same missing state
    // and stays silent.
    connect(m_source, &platform::FileWatch::directoryChanged, this, &FolderWatcher::scheduleReload);
    m_watching = true;
    m_awaiting = true;
}

void FolderWatcher::scheduleReload()
{
    // Restarts a running timer: changes at 0, 100 and 200 ms give one listing at 380 ms.
    m_pending.start();
}

void FolderWatcher::reload()
{
    if (m_path.isEmpty())
        return;
    const QString path = m_path;
    // Pool threads may finish out of order, so each request takes a new number and only the latest
    // one's result is applied.
    const quint64 generation = ++m_generation;
    QPointer<FolderWatcher> self(this);
    // The worker uses its own copies and the static list(). The watcher may be destroyed
    // meanwhile, so the call is posted to the application object and self is tested on the main
    // thread.
    QThreadPool::globalInstance()->start([self, path, generation] {
        Listing listing = list(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, generation, listing = std::move(listing)] {
                // The newest listing of the path still watched wins.
                if (!self || self->m_path != path || self->m_generation != generation)
                    return;
                self->publish(listing);
            },
            Qt::QueuedConnection);
    });
}

void FolderWatcher::publish(const Listing& listing)
{
    // The folder came, or went: watch it, or its parent, from now on.
    if (m_watching && ((m_awaiting && listing.readable) || (!m_awaiting && listing.missing))) {
        // A folder that exists but cannot be read never gets here: its listing is neither readable
        // nor missing, so the present watch stays.
        const bool came = m_awaiting;
        m_pending.stop();
        delete m_source;
        m_source = nullptr;
        m_watching = false;
        m_awaiting = false;
        if (came) {
            start();
            // What changed between that listing and the new watch.
            reload();
        } else {
            awaitFolder();
        }
    }
    // Entries compare by all their fields, so a new size or date counts as a change.
    if (listing.entries == m_entries && listing.readable == m_readable && listing.missing == m_missing && listing.cut == m_cut)
        return;
    m_entries = listing.entries;
    m_readable = listing.readable;
    m_missing = listing.missing;
    m_cut = listing.cut;
    emit changed();
}

FolderWatcher::Listing FolderWatcher::list(const QString& path, int limit)
{
    Listing out;
    const QFileInfo folder(path);
    // Only an absolute path names a folder: a relative one would depend on
    // where the program was started.
    if (path.isEmpty() || !folder.isAbsolute() || !folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        out.readable = false;
        // exists() follows links, so a dangling link is missing, while a plain file or a folder
        // without permission is only unreadable.
        out.missing = !path.isEmpty() && folder.isAbsolute() && !folder.exists();
        qCInfo(lcFolder, out.missing ? "folder: the watched folder does not exist" : "folder: cannot read the watched folder");
        return out;
    }
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (it.hasNext() && out.entries.size() < limit) {
        const QFileInfo info = it.nextFileInfo();
        FolderEntry e;
        e.url = QUrl::fromLocalFile(info.absoluteFilePath());
        e.name = info.fileName();
        e.isDirectory = info.isDir();
        // With folders at 0, the size order puts them last, among the empty files.
        e.size = e.isDirectory ? 0 : std::max<qint64>(0, info.size());
        e.modified = info.lastModified();
        out.entries.append(std::move(e));
    }
    // Exactly 20000 children leave nothing over and cut stays false; one more makes it true.
    out.cut = it.hasNext();
    qCInfo(lcFolder, "folder: listed %d entries%s", int(out.entries.size()), out.cut ? " of more" : "");
    return out;
}

// Sorts positions instead of entries, so the keys, ranks and stamps, all built in the input's
// order, stay valid by index throughout.
QList<FolderEntry> FolderWatcher::sorted(QList<FolderEntry> entries, FolderSort sort)
{
    // The C locale would compare code points, upper case first.
    QLocale locale = Localization::locale();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys made once: a large folder compares them many times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(entries.size()));
    for (const FolderEntry& e : entries)
        keys.push_back(collator.sortKey(e.name));
    std::vector<int> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> rank;
    if (sort == FolderSort::kind) {
        rank.reserve(size_t(entries.size()));
        for (const FolderEntry& e : entries)
            rank.push_back(int(FolderKinds::of(e)));
    }
    const auto byName = [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; };
    // Read once: a date's conversion costs more than the comparison.
    std::vector<qint64> stamps;
    if (sort == FolderSort::newest) {
        stamps.reserve(size_t(entries.size()));
        // An undated entry gets the smallest value and so comes last in the newest order.
        for (const FolderEntry& e : entries)
            stamps.push_back(e.modified.isValid() ? e.modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    }
    const auto stamp = [&](int i) { return stamps[size_t(i)]; };
    // Ties fall back to the name, and entries whose names compare equal too keep the input's
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        switch (sort) {
        case FolderSort::name: return byName(a, b);
        case FolderSort::newest:
            if (stamp(a) != stamp(b))
                return stamp(a) > stamp(b);
            return byName(a, b);
        case FolderSort::size:
            if (entries.at(a).size != entries.at(b).size)
                return entries.at(a).size > entries.at(b).size;
            return byName(a, b);
        case FolderSort::kind:
            if (rank[size_t(a)] != rank[size_t(b)])
                return rank[size_t(a)] < rank[size_t(b)];
            return byName(a, b);
        }
        return false;
    });
    QList<FolderEntry> out;
    out.reserve(entries.size());
    // Moving waits until here because the comparison reads sizes from entries. Each position
    // occurs once in order, so no entry is moved twice.
    for (int i : order)
        out.append(std::move(entries[i]));
    return out;
}

} // namespace qv
