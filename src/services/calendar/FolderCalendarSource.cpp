/*
 * Reads a folder of calendar files and answers fetches from a cache of parsed documents. A worker
 * lists the folder, parses new or changed files within one budget and expands the events of the
 * calendars asked for. Back on the main thread the source takes over titles, colours and refused
 * files, which calendars() uses for its listing, and only then hands over the items. Cache and
 * cancel flag are shared pointers, so a worker still running can use them after the source is
 * gone.
 */
#include "services/calendar/FolderCalendarSource.h"

#include "platform/ICalendarFolder.h"
#include "platform/OffMainThread.h"
#include "services/calendar/CalendarEventMapping.h"
#include "services/calendar/CalendarLog.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <sys/stat.h>

namespace qv {

namespace {

// Needs a name that ends in a four-character suffix: "home.ics" gives "home".
QString idOf(const QString& fileName)
{
    QString id = fileName;
    id.chop(4); // ".ics"
    return id;
}

} // namespace

// Parsed files by name, kept while their size, time and inode stay the same.
struct FolderCalendarSource::Cache {
    struct File {
        // No file has size -1, so a file not yet in the cache never matches this default and is
        // read.
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        platform::ICalendarDocument document;
    };
    // Held while the files are read, so of two fetches the second waits and then reuses what the
    // first parsed.
    QMutex lock;
    QHash<QString, File> files;
};

FolderCalendarSource::FolderCalendarSource(QString folder, QObject* parent)
    : CalendarEventSource(parent)
    , m_folder(std::move(folder))
    , m_cache(std::make_shared<Cache>())
    , m_cancel(std::make_shared<std::atomic_bool>(false))
    , m_budgetInstances(platform::ICalendarBudget::defaultInstances)
    , m_budgetCpuMs(platform::ICalendarBudget::defaultCpuMs)
{
}

FolderCalendarSource::~FolderCalendarSource() { *m_cancel = true; }

QList<CalendarEventSource::Calendar> FolderCalendarSource::calendars() const
{
    // A listing is cheap; titles and colours come from the files once read.
    QList<Calendar> out;
    for (const QString& name : platform::ICalendarFolder(m_folder).fileNames()) {
        const QString id = idOf(name);
        if (m_refused.contains(id))
            continue;
        Calendar c;
        // Until its file has been parsed, a calendar goes by its id, in grey.
        c.info = m_known.value(id, CalendarList{id, id, CalendarEventItem::neutralGrey(), QString()});
        out << c;
    }
    return out;
}

void FolderCalendarSource::watch()
{
    // Made at the first fetch and kept; a second watcher would pass each change on twice.
    if (m_watcher)
        return;
    m_watcher = new platform::ICalendarFolderWatcher(m_folder, this);
    connect(m_watcher, &platform::ICalendarFolderWatcher::changed, this, &CalendarEventSource::changed);
}

void FolderCalendarSource::fetch(const Query& query, std::function<void(QList<CalendarEventItem>)> done)
{
    watch();
    struct Result {
        QList<CalendarEventItem> items;
        QHash<QString, CalendarList> known;
        QSet<QString> refused; // files too large, or gone
        ReadingNote note;
        bool cancelled = false;
    };
    const QString folder = m_folder;
    const QString untitled = CalendarEventMapping::untitled();
    std::shared_ptr<Cache> cache = m_cache;
    std::shared_ptr<const std::atomic_bool> cancel = m_cancel;
    const qint64 instances = m_budgetInstances;
    const qint64 cpuMs = m_budgetCpuMs;
    platform::runOffMainThread(
        this,
        [folder, cache, query, untitled, cancel, instances, cpuMs] {
            Result r;
            // One budget for the whole folder: a file cannot hold the reading for longer.
            platform::ICalendarBudget budget(instances, cpuMs, cancel);
            const platform::ICalendarFolder dir(folder);
            const QStringList names = dir.fileNames();
            qsizetype asked = 0;
            for (const QString& name : names)
                asked += query.calendarIDs.contains(idOf(name));
            QMutexLocker locker(&cache->lock);
            // Only files dealt with in this pass are carried over, so deleted ones leave the
            // cache.
            QHash<QString, Cache::File> kept;
            for (const QString& name : names) {
                struct stat st {};
                if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st) != 0)
                    continue;
                const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
                Cache::File file = cache->files.value(name);
                const QString id = idOf(name);
                // The stat was taken before the read: a file that changes in between is cached
                // under its old time and so is read again at the next fetch.
                if (file.size != st.st_size || file.mtimeNs != mtime || file.inode != quint64(st.st_ino)) {
                    if (budget.spent()) {
                        // Counted as unread, not refused, so the calendar stays listed and its
                        // file is tried again at the next fetch.
                        ++r.note.unread;
                        continue;
                    }
                    const platform::ICalendarFolder::Read read =
                        dir.read(name, platform::ICalendarKind::Event, &budget);
                    if (read.status == platform::ICalendarFolder::ReadStatus::OverBudget) {
                        ++r.note.unread;
                        continue;
                    }
                    if (read.status != platform::ICalendarFolder::ReadStatus::Ok) {
                        r.refused.insert(id);
                        continue;
                    }
                    file = Cache::File{qint64(st.st_size), mtime, quint64(st.st_ino), read.document};
                }
                r.known.insert(id, CalendarEventMapping::calendarOf(file.document));
                if (query.calendarIDs.contains(id)) {
                    // Each file asked for gets its part of what is left.
                    budget.setShare(-1);
                    // If 900 instances are left and three files were asked for, the first may use
                    // 300; with 800 left after it, the next gets 800 / 2 = 400. The floor of 1
                    // rules out a division by zero.
                    budget.setShare(budget.instancesLeft() / std::max<qsizetype>(1, asked--));
                    r.items << CalendarEventMapping::events(file.document, id, query.window, &budget);
                }
                kept.insert(name, std::move(file));
            }
            cache->files = std::move(kept);
            r.note.unexpanded = budget.unexpanded();
            r.cancelled = budget.cancelled();
            if (r.cancelled)
                qCInfo(lcCalendar, "A calendar reading was cancelled after %lld ms of CPU time.",
                       static_cast<long long>(budget.cpuMsUsed()));
            if (!r.cancelled)
                r.items = CalendarEventMapping::finished(std::move(r.items), untitled);
            return r;
        },
        [done = std::move(done)](FolderCalendarSource& self, Result r) {
            // The items of a cancelled reading are incomplete, so the known calendars stay as they
            // were and `done` is not called.
            if (r.cancelled)
                return;
            // A shortfall equal to the last one is not logged again, which keeps repeated fetches
            // quiet.
            if (r.note != self.m_note && (r.note.unexpanded > 0 || r.note.unread > 0))
                qCWarning(lcCalendar,
                          "The calendar folder was read within its budget: %d event(s) not fully expanded, %d "
                          "file(s) not read.",
                          r.note.unexpanded, r.note.unread);
            self.m_note = r.note;
            // Compared before the moves below empty `r`. The signal goes out before `done`, so
            // listeners have the titles before the events.
            const bool listChanged = self.m_known != r.known || self.m_refused != r.refused;
            self.m_known = std::move(r.known);
            self.m_refused = std::move(r.refused);
            if (listChanged)
                emit self.calendarsChanged();
            done(std::move(r.items));
        });
}

} // namespace qv
