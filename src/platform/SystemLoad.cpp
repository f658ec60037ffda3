/*
 * Turns kernel figures into load numbers, each function reading its source once per call and
 * keeping nothing afterwards except the list of the machine's cards. Tick sums are running totals,
 * so a load comes only from the difference between two calls. The proc and sysfs folders are
 * parameters, so a fixture tree can take the machine's place.
 */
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
    // Stays empty when a figure does not parse or fewer than four fields are there. Fields left
    // out count as 0: "cpu  10 0 5 80 5" gives busy 15 and idle 85.
    std::optional<CpuTicks> ticks;
    ProcActivity::eachLine(proc + QStringLiteral("/stat"), [&ticks](QByteArrayView line) {
        // The space keeps out the per-core lines such as "cpu0".
        if (!line.startsWith("cpu "))
            return true;
        // "cpu  user nice system idle iowait irq softirq steal …"
        quint64 v[8] = {};
        int fields = 0;
        qsizetype at = 4;
        while (at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            const qsizetype from = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\t')
                ++at;
            if (at == from)
                break;
            // Later fields are guest times, which the kernel has already counted in user and nice;
            // adding them would count them twice.
            if (fields < 8) {
                const std::optional<quint64> figure = ProcActivity::decimal(line.sliced(from, at - from));
                if (!figure)
                    return false;
                v[fields] = *figure;
            }
            ++fields;
        }
        // Sums wrap like the counters would: differences stay right modulo 2^64.
        if (fields >= 4)
            ticks = CpuTicks{v[0] + v[1] + v[2] + v[5] + v[6] + v[7], v[3] + v[4]};
        return false;
    });
    return ticks;
}

std::optional<Memory> memory(const QString& proc)
{
    static constexpr std::string_view keys[] = {"MemTotal", "MemAvailable"};
    // Below zero marks a key that was not filled in, so that a real 0 still passes.
    double values[2] = {-1, -1};
    ProcActivity::memInfo(proc, keys, values);
    if (values[0] < 0 || values[1] < 0)
        return std::nullopt;
    return Memory{values[0] - values[1], values[0]};
}

Disk disk(const QString& path)
{
    struct statvfs s = {};
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return {};
    // Block counts are in units of f_frsize; f_bsize steps in when that is 0.
    const double block = double(s.f_frsize ? s.f_frsize : s.f_bsize);
    return {block * double(s.f_bavail), block * double(s.f_blocks)};
}

namespace {

QStringList drmCards(const QString& root)
{
    return QDir(root).entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The machine's cards, listed again every 60 s.
QStringList machineDrmCards(const QString& root)
{
    // One list serves whatever root is passed, so only the default root may come here; gpuBusy
    // lists a given folder afresh.
    static Sysfs::KeptListing kept(60'000);
    return kept.names([&root] { return drmCards(root); });
}

} // namespace

std::optional<double> gpuBusy(const QString& sysfs)
{
    const QString root = (sysfs.isEmpty() ? Sysfs::root() : sysfs) + QStringLiteral("/class/drm");
    const QStringList cards = sysfs.isEmpty() ? machineDrmCards(root) : drmCards(root);
    std::optional<double> figure;
    for (const QString& card : cards) {
        if (card.contains(u'-')) // a connector ("card0-DP-1"), not a device
            continue;
        const QByteArray text = readKernelFile(root + u'/' + card + QStringLiteral("/device/gpu_busy_percent")).trimmed();
        bool ok = false;
        // Empty text from an unreadable file fails here too, and the card is skipped; "37" becomes
        // 0.37.
        const int percent = text.toInt(&ok);
        if (ok && percent >= 0 && percent <= 100)
            figure = percent / 100.0;
    }
    return figure;
}

} // namespace qv::platform::SystemLoad
