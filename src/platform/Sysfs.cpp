/*
 * Builds paths under one process-wide root and hands out device names from a listing that is
 * renewed only once it is too old.
 */
#include "platform/Sysfs.h"

#include <chrono>

namespace qv::platform::Sysfs {

const QString& root()
{
    static const QString r = [] {
        const QString set = qEnvironmentVariable("QVX_SYSFS_ROOT");
        return set.isEmpty() ? QStringLiteral("/sys") : set;
    }();
    return r;
}

QString path(const QString& relative)
{
    return root() + QLatin1Char('/') + relative;
}

QStringList KeptListing::names(const std::function<QStringList()>& list)
{
    using namespace std::chrono;
    const qint64 now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Held while list runs, so callers arriving together wait for one listing instead of each
    // making their own.
    const std::lock_guard<std::mutex> holding(m_lock);
    // A negative stamp means never listed.
    if (m_listedMs < 0 || now - m_listedMs >= m_keptMs) {
        m_names = list();
        m_listedMs = now;
    }
    return m_names;
}

} // namespace qv::platform::Sysfs
