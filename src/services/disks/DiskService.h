#pragma once

#include "platform/MountTable.h"
#include "platform/UDisks.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace qv {

struct DiskVolume {
    QString path; // the mount point; "/" for the system volume
    QString name; // the label, else the last part of the path
    qint64 total = 0, free = 0, available = 0;
    bool isInternal = false;
    bool isEjectable = false;
    friend bool operator==(const DiskVolume&, const DiskVolume&) = default;
};

// The mounted local volumes with their capacities, and eject on request.
// No timer: read again when the mount table changes, after an eject, and
// when a view asks (at most once per 20 s unless forced); read off the main
// thread and published only when the list changed. Watching the mounts, a
// round a view asks for reads the capacities again and keeps the table the
// kernel has not flagged since.
class DiskService : public QObject {
    Q_OBJECT
public:
    struct System {
        std::function<QList<platform::MountTable::Mount>()> mounts;
        std::function<std::optional<platform::MountTable::Capacity>(const QString&)> capacity;
        std::function<QHash<QString, platform::UDisks::Device>()> devices;
        std::function<bool(const platform::UDisks::Device&, QString*)> eject;
        static System standard();
    };
    explicit DiskService(System system, bool watchMounts = false, QObject* parent = nullptr);
    static DiskService& shared();

    const QList<DiskVolume>& volumes() const { return m_volumes; }
    void refresh(bool force, const QDateTime& now);
    void eject(const DiskVolume& volume);
    bool isReading() const { return m_reads > 0; }
    // A reading has come back since the service started.
    bool hasRead() const { return m_hasRead; }

    // The list as the system gives it now, in display order.
    static QList<DiskVolume> readVolumes(const System& system);

signals:
    void volumesChanged();

private:
    // The mount table as last read, kept between the watcher's notices.
    struct MountCache;
    System m_system;
    std::shared_ptr<MountCache> m_mountCache;
    std::function<QList<platform::MountTable::Mount>()> m_freshMounts;
    QList<DiskVolume> m_volumes;
    QDateTime m_lastRead;
    int m_reads = 0;
    bool m_hasRead = false;
};

} // namespace qv
