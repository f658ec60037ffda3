#include "services/calendar/FolderCalendarSource.h"

#include "platform/ICalendarFolder.h"
#include "platform/OffMainThread.h"
#include "services/calendar/CalendarEventMapping.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <sys/stat.h>

namespace qv {

namespace {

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
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        platform::ICalendarDocument document;
    };
    QMutex lock;
    QHash<QString, File> files;
};

FolderCalendarSource::FolderCalendarSource(QString folder, QObject* parent)
    : CalendarEventSource(parent)
    , m_folder(std::move(folder))
    , m_cache(std::make_shared<Cache>())
{
}

FolderCalendarSource::~FolderCalendarSource() = default;

QList<CalendarEventSource::Calendar> FolderCalendarSource::calendars() const
{
    // A listing is cheap; titles and colours come from the files once read.
    QList<Calendar> out;
    for (const QString& name : platform::ICalendarFolder(m_folder).fileNames()) {
        const QString id = idOf(name);
        if (m_refused.contains(id))
            continue;
        Calendar c;
        c.info = m_known.value(id, CalendarList{id, id, CalendarEventItem::neutralGrey(), QString()});
        out << c;
    }
    return out;
}

void FolderCalendarSource::watch()
{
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
    };
    const QString folder = m_folder;
    const QString untitled = CalendarEventMapping::untitled();
    std::shared_ptr<Cache> cache = m_cache;
    platform::runOffMainThread(
        this,
        [folder, cache, query, untitled] {
            Result r;
            const platform::ICalendarFolder dir(folder);
            const QStringList names = dir.fileNames();
            QMutexLocker locker(&cache->lock);
            QHash<QString, Cache::File> kept;
            for (const QString& name : names) {
                struct stat st {};
                if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st) != 0)
                    continue;
                const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
                Cache::File file = cache->files.value(name);
                if (file.size != st.st_size || file.mtimeNs != mtime || file.inode != quint64(st.st_ino)) {
                    const platform::ICalendarFolder::Read read = dir.read(name, platform::ICalendarKind::Event);
                    if (read.status != platform::ICalendarFolder::ReadStatus::Ok) {
                        r.refused.insert(idOf(name));
                        continue;
                    }
                    file = Cache::File{qint64(st.st_size), mtime, quint64(st.st_ino), read.document};
                }
                const QString id = idOf(name);
                r.known.insert(id, CalendarEventMapping::calendarOf(file.document));
                if (query.calendarIDs.contains(id))
                    r.items << CalendarEventMapping::events(file.document, id, query.window);
                kept.insert(name, std::move(file));
            }
            cache->files = std::move(kept);
            r.items = CalendarEventMapping::finished(std::move(r.items), untitled);
            return r;
        },
        [done = std::move(done)](FolderCalendarSource& self, Result r) {
            const bool listChanged = self.m_known != r.known || self.m_refused != r.refused;
            self.m_known = std::move(r.known);
            self.m_refused = std::move(r.refused);
            if (listChanged)
                emit self.calendarsChanged();
            done(std::move(r.items));
        });
}

} // namespace qv
