#include "DiskService.h"

#include "platform/MountWatcher.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

Q_LOGGING_CATEGORY(lcDisk, "quorvane.disk")

namespace qv {

DiskService::System DiskService::System::standard()
{
    return {[] { return platform::MountTable::read(); }, &platform::MountTable::capacity,
            [] { return platform::UDisks().devices(); },
            [](const platform::UDisks::Device& d, QString* why) { return platform::UDisks().eject(d, why); }};
}

DiskService::DiskService(System system, bool watchMounts, QObject* parent)
    : QObject(parent)
    , m_system(std::move(system))
{
    if (!watchMounts)
        return;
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
        if (!c || c->total <= 0)
            continue;
        const platform::UDisks::Device device = devices.value(m.source);
        DiskVolume v;
        v.path = m.path;
        v.name = device.label;
        if (v.name.isEmpty())
            v.name = m.path == QLatin1String("/") ? m.path : m.path.section(QLatin1Char('/'), -1);
        v.total = c->total;
        v.free = std::max<qint64>(c->available, 0);
        v.available = v.free;
        v.isInternal = device.internal;
        v.isEjectable = device.ejectable;
        list.append(v);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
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
    m_lastRead = now;
    ++m_reads;
    QPointer<DiskService> self(this);
    System system = m_system;
    QThreadPool::globalInstance()->start([self, system] {
        const QList<DiskVolume> volumes = readVolumes(system);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, volumes] {
                if (!self)
                    return;
                --self->m_reads;
                if (volumes == self->m_volumes)
                    return;
                self->m_volumes = volumes;
                emit self->volumesChanged();
            },
            Qt::QueuedConnection);
    });
}

void DiskService::eject(const DiskVolume& volume)
{
    if (!volume.isEjectable)
        return;
    QPointer<DiskService> self(this);
    System system = m_system;
    const QString path = volume.path;
    QThreadPool::globalInstance()->start([self, system, path] {
        // The device is looked up again: the table may have changed since the list was read.
        QString source;
        for (const platform::MountTable::Mount& m : system.mounts())
            if (m.path == path)
                source = m.source;
        const auto devices = system.devices ? system.devices() : QHash<QString, platform::UDisks::Device>();
        QString why;
        const bool done = !source.isEmpty() && devices.contains(source) && system.eject(devices.value(source), &why);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, why] {
                // Volume names stay out of the log.
                if (done)
                    qCInfo(lcDisk, "ejected a volume");
                else
                    qCWarning(lcDisk, "eject failed: %s", qUtf8Printable(why.isEmpty() ? QStringLiteral("no such device") : why));
                if (self)
                    self->refresh(true, QDateTime::currentDateTimeUtc());
            },
            Qt::QueuedConnection);
    });
}

} // namespace qv
