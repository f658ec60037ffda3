#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace qv::platform::Sysfs {

// The kernel's device tree the machine readers look in: "/sys", or the folder
// QVX_SYSFS_ROOT names, so tests and checks can point them at a fixture tree.
// Read once per process.
const QString& root();

// `relative` ("class/hwmon") under root().
QString path(const QString& relative);

// A listing of the machine's devices kept for a while: readers take their
// figures every second or two, and devices come and go far less often.
class KeptListing {
public:
    explicit KeptListing(qint64 keptMs)
        : m_keptMs(keptMs)
    {
    }
    // The kept names, listed again through `list` once they are keptMs old.
    QStringList names(const std::function<QStringList()>& list);

private:
    std::mutex m_lock;
    const qint64 m_keptMs;
    qint64 m_listedMs = -1;
    QStringList m_names;
};

} // namespace qv::platform::Sysfs
