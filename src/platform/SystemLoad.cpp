#include "platform/SystemLoad.h"

#include "platform/ProcActivity.h"
#include "platform/Sysfs.h"

#include <QDir>
#include <QFile>
#include <sys/statvfs.h>

namespace qv::platform::SystemLoad {

namespace {

QByteArray readKernelFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

} // namespace

std::optional<CpuTicks> cpuTicks(const QString& proc)
{
    const QByteArray stat = readKernelFile(proc + QStringLiteral("/stat"));
    for (const QByteArray& line : stat.split('\n')) {
        if (!line.startsWith("cpu "))
            continue;
        // "cpu  user nice system idle iowait irq softirq steal …"
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 5)
            return std::nullopt;
        quint64 v[8] = {};
        for (int i = 0; i < 8 && i + 1 < f.size(); ++i) {
            bool ok = false;
            v[i] = f[i + 1].toULongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        // Sums wrap like the counters would: differences stay right modulo 2^64.
        return CpuTicks{v[0] + v[1] + v[2] + v[5] + v[6] + v[7], v[3] + v[4]};
    }
    return std::nullopt;
}

std::optional<Memory> memory(const QString& proc)
{
    const auto info = ProcActivity::memInfo(proc);
    const auto total = info.constFind("MemTotal");
    const auto available = info.constFind("MemAvailable");
    if (total == info.constEnd() || available == info.constEnd())
        return std::nullopt;
    return Memory{*total - *available, *total};
}

Disk disk(const QString& path)
{
    struct statvfs s = {};
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return {};
    const double block = double(s.f_frsize ? s.f_frsize : s.f_bsize);
    return {block * double(s.f_bavail), block * double(s.f_blocks)};
}

std::optional<double> gpuBusy(const QString& sysfs)
{
    const QString root = (sysfs.isEmpty() ? Sysfs::root() : sysfs) + QStringLiteral("/class/drm");
    const QStringList cards = QDir(root).entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::optional<double> figure;
    for (const QString& card : cards) {
        if (card.contains(u'-')) // a connector ("card0-DP-1"), not a device
            continue;
        const QByteArray text = readKernelFile(root + u'/' + card + QStringLiteral("/device/gpu_busy_percent")).trimmed();
        bool ok = false;
        const int percent = text.toInt(&ok);
        if (ok && percent >= 0 && percent <= 100)
            figure = percent / 100.0;
    }
    return figure;
}

} // namespace qv::platform::SystemLoad
