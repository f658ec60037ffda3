#include "platform/Sysfs.h"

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

} // namespace qv::platform::Sysfs
