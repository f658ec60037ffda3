#include "ProcActivity.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace qv::platform::ProcActivity {

namespace {

// Small kernel files: read whole, with a cap against anything odd.
QByteArray readSmall(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(1 << 20);
}

// A per-process file, read with one system call into the caller's buffer:
// thousands of these make a reading, so no QFile for each.
QByteArray readTiny(const QByteArray& path, char (&buffer)[1024])
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray::fromRawData(buffer, int(n)) : QByteArray();
}

quint64 number(const QByteArray& field, bool* ok = nullptr)
{
    return field.toULongLong(ok);
}

long clockTicks()
{
    static const long ticks = [] {
        const long t = sysconf(_SC_CLK_TCK);
        return t > 0 ? t : 100;
    }();
    return ticks;
}

long pageSize()
{
    static const long size = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? p : 4096;
    }();
    return size;
}

} // namespace

std::vector<quint32> coreTicks(const QString& proc)
{
    std::vector<quint32> ticks;
    const QByteArray stat = readSmall(proc + QStringLiteral("/stat"));
    for (const QByteArray& line : stat.split('\n')) {
        // "cpu0 user nice system idle iowait irq softirq steal …"; the "cpu " total is passed over.
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 5)
            continue;
        quint64 v[8] = {};
        for (int i = 0; i < 8 && i + 1 < f.size(); ++i)
            v[i] = number(f[i + 1]);
        ticks.push_back(quint32(v[0]));
        ticks.push_back(quint32(v[2] + v[5] + v[6] + v[7]));
        ticks.push_back(quint32(v[3] + v[4]));
        ticks.push_back(quint32(v[1]));
    }
    return ticks;
}

QHash<QByteArray, double> memInfo(const QString& proc)
{
    QHash<QByteArray, double> values;
    const QByteArray text = readSmall(proc + QStringLiteral("/meminfo"));
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> rest = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const double v = double(number(rest.value(0), &ok));
        if (!ok)
            continue;
        values.insert(line.left(colon), rest.value(1) == "kB" ? v * 1024.0 : v);
    }
    return values;
}

std::optional<Pressure> memoryPressure(const QString& proc)
{
    const QByteArray text = readSmall(proc + QStringLiteral("/pressure/memory"));
    if (text.isEmpty())
        return std::nullopt;
    Pressure p;
    bool any = false;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        for (const QByteArray& field : f) {
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            const double v = field.mid(6).toDouble(&ok);
            if (!ok)
                continue;
            any = true;
            if (f.value(0) == "some")
                p.some = v;
            else if (f.value(0) == "full")
                p.full = v;
        }
    }
    return any ? std::optional<Pressure>(p) : std::nullopt;
}

QList<Process> processes(const QString& proc)
{
    QList<Process> list;
    const QByteArray root = QFile::encodeName(proc);
    DIR* folder = ::opendir(root.constData());
    if (!folder)
        return list;
    char statBuffer[1024];
    while (const dirent* entry = ::readdir(folder)) {
        bool ok = false;
        const int pid = QByteArray::fromRawData(entry->d_name, int(strnlen(entry->d_name, sizeof entry->d_name))).toInt(&ok);
        if (!ok || pid <= 0)
            continue;
        // One file a process: stat holds the resident pages too (as statm's
        // second field), and each open costs more than the reading.
        const QByteArray stat = readTiny(root + '/' + entry->d_name + "/stat", statBuffer);
        // "pid (comm) state ppid …": the name may hold spaces and parentheses.
        const int open = stat.indexOf('(');
        const int close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> f = stat.mid(close + 2).split(' ');
        // utime and stime are the 14th and 15th fields, rss the 24th: 12th,
        // 13th and 22nd after the state.
        if (f.size() < 22)
            continue;
        Process p;
        p.pid = pid;
        p.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
        const quint64 ticks = number(f[11]) + number(f[12]);
        p.cpuNanoseconds = ticks * (1000000000ULL / quint64(clockTicks()));
        p.residentBytes = qint64(number(f[21])) * pageSize();
        list.append(p);
    }
    ::closedir(folder);
    return list;
}

} // namespace qv::platform::ProcActivity
