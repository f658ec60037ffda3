/*
 * Reads the mounted volumes on a worker and hands the list back to the service, which keeps it and
 * signals a change. refresh() decides whether a round is due, drops the kept mount table when
 * forced, and gives the worker its own copy of the System functions, so readVolumes() touches no
 * member. eject() reads past the kept table and ends in a forced refresh(). That table is what
 * workers and service share, under its lock.
 */
#include "DiskService.h"

#include "platform/MountWatcher.h"
#include "platform/OffMainThread.h"

#include <QCollator>
#include <QMutex>
#include <QLoggingCategory>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcDisk, "quorvane.disk")

namespace qv {

DiskService::System DiskService::System::standard()
{
    return {[] { return platform::MountTable::read(); }, &platform::MountTable::capacity,
            [] { return platform::UDisks().devices(); },
            [](const platform::UDisks::Device& d, QString* why) { return platform::UDisks().eject(d, why); }};
}

// No value means the table must be read again; an empty list is a valid reading. Running workers
// hold the cache through their copied functions, so it is shared by pointer and may outlast the
// service.
struct DiskService::MountCache {
    QMutex lock;
    std::optional<QList<platform::MountTable::Mount>> mounts;
};

DiskService::DiskService(System system, bool watchMounts, QObject* parent)
    : QObject(parent)
    , m_system(std::move(system))
{
    if (!watchMounts)
        return;
    // Every change of the table is flagged by the kernel and forces a read,
    // which reads the table again: the rounds between keep it.
    m_freshMounts = m_system.mounts;
    m_mountCache = std::make_shared<MountCache>();
    m_system.mounts = [cache = m_mountCache, read = m_freshMounts] {
        // Held during the read too: a forced refresh() has to wait before it resets, so a table
        // read before the kernel's notice cannot stay behind in the cache.
        QMutexLocker locked(&cache->lock);
        if (!cache->mounts)
            cache->mounts = read ? read() : QList<platform::MountTable::Mount>();
        return *cache->mounts;
    };
    auto* watcher = new platform::MountWatcher(this);
    connect(watcher, &platform::MountWatcher::changed, this, [this] { refresh(true, QDateTime::currentDateTimeUtc()); });
}

DiskService& DiskService::shared()
{
    static DiskService* service = new DiskService(System::standard(), true);
    return *service;
}

QList<DiskVolume> DiskService::readVolumes(const System& system)
{
    QList<DiskVolume> list;
    const QHash<QString, platform::UDisks::Device> devices = system.devices ? system.devices() : QHash<QString, platform::UDisks::Device>();
    for (const platform::MountTable::Mount& m : system.mounts()) {
        const std::optional<platform::MountTable::Capacity> c = system.capacity(m.path);
        // A mount without a readable or positive size is left out of the list.
        if (!c || c->total <= 0)
            continue;
        // A source the device list does not know gives a default Device, and the name then comes
        // from the path.
        const platform::UDisks::Device device = devices.value(m.source);
        DiskVolume v;
        v.path = m.path;
        v.name = device.label;
        // "/run/media/usb" gives "usb"; the root is handled apart because its last part is empty.
        if (v.name.isEmpty())
            v.name = m.path == QLatin1String("/") ? m.path : m.path.section(QLatin1Char('/'), -1);
        v.total = c->total;
        v.free = std::max<qint64>(c->available, 0);
        v.available = v.free;
        v.isInternal = device.internal;
        // The system volume is never offered for eject, whatever the device says.
        v.isEjectable = device.ejectable && m.path != QLatin1String("/");
        list.append(v);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names keep the order of the mount table, so an unchanged system gives an equal list
    // and no signal.
    std::stable_sort(list.begin(), list.end(), [&collator](const DiskVolume& a, const DiskVolume& b) {
        const bool aRoot = a.path == QLatin1String("/");
        const bool bRoot = b.path == QLatin1String("/");
        if (aRoot != bRoot)
            return aRoot;
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

void DiskService::refresh(bool force, const QDateTime& now)
{
    if (!force && m_lastRead.isValid()) {
        const qint64 ms = m_lastRead.msecsTo(now);
        if (ms < 20000)
            return; // a clock gone back waits too
    }
    if (force && m_mountCache) {
        QMutexLocker locked(&m_mountCache->lock);
        m_mountCache->mounts.reset();
    }
    // Stamped at the start, so views that ask while a round still runs are held back as well.
    m_lastRead = now;
    ++m_reads;
    platform::runOffMainThread(
        this, [system = m_system] { return readVolumes(system); },
        [](DiskService& self, const QList<DiskVolume>& volumes) {
            // A count and not a flag, as forced rounds can overlap. It drops before the signal, so
            // slots see isReading() up to date.
            --self.m_reads;
            // The first reading is news even when it finds nothing.
            const bool first = !std::exchange(self.m_hasRead, true);
            if (volumes == self.m_volumes && !first)
                return;
            self.m_volumes = volumes;
            emit self.volumesChanged();
        });
}

void DiskService::eject(const DiskVolume& volume)
{
    if (!volume.isEjectable || volume.path == QLatin1String("/"))
        return;
    platform::runOffMainThread(
        this,
        [system = m_system, fresh = m_freshMounts, path = volume.path] {
            // The device is looked up again: the table may have changed since the list was read.
            QString source;
            for (const platform::MountTable::Mount& m : fresh ? fresh() : system.mounts())
                if (m.path == path)
                    source = m.source;
            const auto devices = system.devices ? system.devices() : QHash<QString, platform::UDisks::Device>();
            QString why;
            // A device that is gone leaves the reason empty, which the log words as no such
            // device.
            const bool done = !source.isEmpty() && devices.contains(source) && system.eject(devices.value(source), &why);
            return std::pair<bool, QString>(done, why);
        },
        [](DiskService& self, const std::pair<bool, QString>& outcome) {
            // Volume names stay out of the log.
            if (outcome.first)
                qCInfo(lcDisk, "ejected a volume");
            else
                qCWarning(lcDisk, "eject failed: %s",
                          qUtf8Printable(outcome.second.isEmpty() ? QStringLiteral("no such device") : outcome.second));
            self.refresh(true, QDateTime::currentDateTimeUtc());
        });
}

} // namespace qv
