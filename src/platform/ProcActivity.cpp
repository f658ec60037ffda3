#include "ProcActivity.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cerrno>
#include <iterator>
#include <limits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qv::platform::ProcActivity {

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated field of [c, end) as [from, to), c past it; false
// when only blanks are left.
bool nextField(const char*& c, const char* end, const char*& from, const char*& to)
{
    while (c < end && blank(*c))
        ++c;
    if (c == end)
        return false;
    from = c;
    while (c < end && !blank(*c))
        ++c;
    to = c;
    return true;
}

// A per-process file below `folder`, read with one system call into the
// caller's buffer: thousands of these make a reading, so no QFile for each,
// and the name is looked up from the open folder, not from the root. Where
// `keep` is given, the file stays open there for the next reading.
template <size_t N>
QByteArrayView readTinyAt(int folder, const char* name, char (&buffer)[N], int* keep = nullptr)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (keep && n > 0)
        *keep = fd;
    else
        ::close(fd);
    return n > 0 ? QByteArrayView(buffer, qsizetype(n)) : QByteArrayView();
}

// A whole field of decimal digits (white space around it allowed); 0 for
// anything else, as toULongLong gives.
quint64 digits(const char* from, const char* to)
{
    return decimal(QByteArrayView(from, to)).value_or(0);
}

// What a reading knows of each of the machine's processes, kept from one
// reading to the next. A process is followed by its run time (its CPU
// clock: one system call, no file) and its resident pages (its statm file,
// kept open: read again from the start it costs one system call, and a
// failed read tells that the process ended, even if its pid was reused
// since; read again once the process ran, else every few readings). Its stat file, the kernel's dearest (52 fields formatted, its
// threads' times summed), is read at most once, for a pid not known before
// while no memory is wanted (else its comm and statm files tell what stat
// would, and stay open); its name only again once it ran, as only the
// process itself renames itself (exec, or setting its name), from its comm
// file, kept open once read (a kernel thread's at most every few readings,
// and kept open only once it ran: most never run). A kernel
// thread has no memory: its clock alone follows it. The kept files are
// bounded, so that the program's other files always find room: past the
// bound a file opens afresh each time, and a reading that found no room
// gives up the name files of processes that did not run for long, for files
// read more often. Without a kept statm file a pid is taken to be its own
// while too few forks were made to bring the pids round.
struct KeptStat {
    int pid = 0;
    bool gone = false; // dropped in this reading, its files closed
    int fd = -1;     // its statm file; none for a kernel thread
    int commFd = -1; // its comm file, once read
    QByteArray comm;
    QString name;
    bool kernel = false;  // a kernel thread: no statm, its pid checked against the forks
    quint64 ranNs = 0;    // its run time when its name was last read
    quint64 ownSince = 0; // the fork count when its pid was last known to be its own
    quint64 listed = 0;   // the last reading that listed its process
    qint64 resident = 0;  // its resident bytes when its statm was last read
    quint64 residentAt = 0; // that reading; 0: none
    quint64 nameAt = 0;     // the reading its name was last read in
    quint64 clockNs = 0;    // its run time when its clock was last read
    int stillFor = 0;       // the readings since in a row that found its clock where it was
};

// A process's statm is read again at least every this many readings, run
// or not: 6 s at the System tile's pace of one reading in 2 s.
constexpr quint64 kResidentEvery = 3;
// A kernel thread that ran has its name read again at most every this many readings.
constexpr quint64 kKernelNameEvery = 3;
// A name file not read through this many readings is given up where a
// reading found no room for a file it reads again.
constexpr quint64 kNameIdle = 2 * kKernelNameEvery;
// A kernel thread whose clock stood still through this many readings in a
// row has it read every kKernelClockEvery-th reading only.
constexpr int kStillBeforeHeld = 3;
constexpr quint64 kKernelClockEvery = 3;

// A process's run time so far, all its threads (ended ones too), from its
// CPU clock: the sum that stat's user and system times split. Any
// process's clock may be read. False once no process has that pid.
bool runTime(int pid, quint64& ns)
{
    // The kernel's encoding of a process's scheduler clock: ~pid << 3 | 2.
    const clockid_t clock = clockid_t((~quint32(pid) << 3) | 2u);
    timespec t = {};
    if (::clock_gettime(clock, &t) != 0)
        return false;
    ns = quint64(t.tv_sec) * 1'000'000'000u + quint64(t.tv_nsec);
    return true;
}

// What a reading takes from a stat file: "pid (comm) state ppid …", the
// name free to hold spaces and parentheses.
struct StatFields {
    QByteArrayView comm;
    quint64 flags = 0, ticks = 0, residentPages = 0; // ticks: user + system
};

std::optional<StatFields> statFields(QByteArrayView stat)
{
    const void* opening = std::memchr(stat.data(), '(', size_t(stat.size()));
    const void* closing = ::memrchr(stat.data(), ')', size_t(stat.size()));
    if (!opening || !closing || closing < opening)
        return std::nullopt;
    const char* const open = static_cast<const char*>(opening);
    const char* const close = static_cast<const char*>(closing);
    // flags, utime, stime and rss are the 9th, 14th, 15th and 24th fields:
    // the 7th, 12th, 13th and 22nd after the state. Found by scanning: no
    // list of fields is made for each process.
    const char* const end = stat.data() + stat.size();
    const char* field = std::min(close + 2, end);
    const char* bounds[22][2] = {};
    int fields = 0;
    for (const char* c = field;; ++c) {
        if (c == end || *c == ' ') {
            if (fields < 22) {
                bounds[fields][0] = field;
                bounds[fields][1] = c;
            }
            ++fields;
            if (c == end || fields == 22)
                break;
            field = c + 1;
        }
    }
    if (fields < 22)
        return std::nullopt;
    StatFields f;
    f.comm = QByteArrayView(open + 1, close);
    f.flags = digits(bounds[6][0], bounds[6][1]);
    f.ticks = digits(bounds[11][0], bounds[11][1]) + digits(bounds[12][0], bounds[12][1]);
    f.residentPages = digits(bounds[21][0], bounds[21][1]);
    return f;
}

// statm's resident pages, its second field; none when it has none.
std::optional<quint64> residentPages(QByteArrayView statm)
{
    const char* c = statm.data();
    const char* const end = c + statm.size();
    const char *from = nullptr, *to = nullptr;
    if (!nextField(c, end, from, to) || !nextField(c, end, from, to))
        return std::nullopt;
    return decimal(QByteArrayView(from, to));
}

// statm's first two fields: all the pages mapped, and the resident ones.
struct MemoryPages {
    quint64 size = 0, resident = 0;
};

std::optional<MemoryPages> memoryPages(QByteArrayView statm)
{
    const char* c = statm.data();
    const char* const end = c + statm.size();
    const char *from = nullptr, *to = nullptr;
    if (!nextField(c, end, from, to))
        return std::nullopt;
    const std::optional<quint64> size = decimal(QByteArrayView(from, to));
    if (!size || !nextField(c, end, from, to))
        return std::nullopt;
    const std::optional<quint64> resident = decimal(QByteArrayView(from, to));
    if (!resident)
        return std::nullopt;
    return MemoryPages{*size, *resident};
}

constexpr quint64 kKernelThread = 0x00200000; // PF_KTHREAD in stat's flags

rlim_t openFileLimit()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    return limit.rlim_cur;
}

// /proc/stat's "processes", the forks since boot, and when it was read (monotonic).
struct Forks {
    quint64 count = 0;
    qint64 readNs = 0;
};

// What a folder's last listing found, for a reading that does not list it.
struct Listing {
    std::vector<int> pids;      // in the folder's order
    std::optional<Forks> forks; // the count it was taken at
    // The kernel's /proc only: the last pid handed out as the last two
    // readings began, and where in the folder a pid's entry sits (its
    // position less the pid), learnt from a whole listing.
    std::optional<quint64> lastPid, lastPidBefore;
    quint64 forksLast = 0, forksBefore = 0; // the counts those were read with
    std::optional<long> pidPosition;
    int sinceWhole = 0; // readings since the folder was last listed whole
};

// At most a quarter of the open-file limit (and 256), of which a sixteenth
// (and 64) for kernel threads: the program's other files always find room,
// however low the limit is set.
struct KeptStats {
    const int maxKept = int(std::min<rlim_t>(256, openFileLimit() / 4));
    const int maxBeside = int(std::min<rlim_t>(64, openFileLimit() / 16));
    int files = 0;  // statm and comm files kept
    int beside = 0; // of those, kernel threads' comm files
    bool cramped = false; // this reading found no room for a file it would keep
    void closeName(KeptStat& k)
    {
        if (k.commFd < 0)
            return;
        beside -= k.kernel ? 1 : 0;
        ::close(std::exchange(k.commFd, -1));
        --files;
    }
    void close(KeptStat& k)
    {
        closeName(k);
        if (k.fd >= 0) {
            ::close(std::exchange(k.fd, -1));
            --files;
        }
    }
    std::mutex lock;
    quint64 reading = 0;
    qsizetype listed = 0; // the last reading's length, so that the next allocates once
    Listing listing;
    int folder = -1; // the proc folder, listed through it and its files opened from it
    int lastPidFd = -1; // its sys/kernel/ns_last_pid, read afresh each time: new pids are asked for up to it
    std::vector<char> entries; // the buffer its listings are read into, kept for the next
    // What is known of each pid, in pid order, kept from reading to reading:
    // the listing comes in pid order too, so a reading walks it once, from
    // one entry to the next, where a table by pid would look each pid up in
    // memory gone cold since the reading before. Those a reading did not
    // list are dropped at its end, and those it met first are merged in, in
    // place, so that no reading allocates a table.
    std::vector<KeptStat> fds;
    std::vector<KeptStat> met;   // met first in this reading, in the order met
    size_t next = 0;             // where the last pid looked up was found, or would be
    KeptStat* known(int pid)
    {
        // Most often the pid after the last one found, or a few past it (those
        // between ended); else looked for from the start.
        if (next > 0 && (next > fds.size() || fds[next - 1].pid >= pid))
            next = 0;
        for (int steps = 0; next < fds.size() && fds[next].pid < pid; ++steps, ++next)
            if (steps == 8) {
                next = size_t(std::lower_bound(fds.begin() + qsizetype(next), fds.end(), pid,
                                               [](const KeptStat& k, int p) { return k.pid < p; })
                               - fds.begin());
                break;
            }
        if (next < fds.size() && fds[next].pid == pid && !fds[next].gone)
            return &fds[next++];
        return nullptr;
    }
    KeptStat& meet(int pid)
    {
        KeptStat& k = met.emplace_back();
        k.pid = pid;
        return k;
    }
    void drop(KeptStat& k)
    {
        close(k);
        k.gone = true;
    }
};

KeptStats& keptStats()
{
    static KeptStats* kept = new KeptStats; // the files close with the process
    return *kept;
}

// Other folders' (tests') last listings, by folder.
struct OtherListings {
    std::mutex lock;
    std::unordered_map<std::string, Listing> byFolder;
};

OtherListings& otherListings()
{
    static OtherListings* listings = new OtherListings;
    return *listings;
}

long clockTicks()
{
    static const long ticks = [] {
        const long t = sysconf(_SC_CLK_TCK);
        return t > 0 ? t : 100;
    }();
    return ticks;
}

quint64 tickNanoseconds() { return 1000000000ULL / quint64(clockTicks()); }

long pageSize()
{
    static const long size = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? p : 4096;
    }();
    return size;
}

} // namespace

std::optional<quint64> decimal(QByteArrayView field)
{
    const char* from = field.data();
    const char* to = from + field.size();
    while (from < to && blank(*from))
        ++from;
    while (to > from && blank(to[-1]))
        --to;
    if (from == to)
        return std::nullopt;
    quint64 v = 0;
    for (const char* c = from; c < to; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, quint64(*c - '0'), &v))
            return std::nullopt;
    }
    return v;
}

namespace {

// The machine-wide kernel files a reading takes each time (/proc/stat,
// /proc/meminfo, /proc/pressure/memory) stay open: read again from the
// start, one costs a single system call in place of an open, two reads and
// a close. A process's files and other folders' (tests') open afresh.
// What a kept file last read is answered again for a moment: the System
// and activity readers take theirs in one job, one right after the other,
// and so share one read of each file.
struct KeptFiles {
    static constexpr size_t kMax = 8;
    static constexpr qint64 kSharedNs = 50'000'000;
    struct File {
        QString path;
        int fd = -1;
        std::vector<char> text; // the last read, reused by the next: it only grows
        size_t held = 0;        // the length of that read
        qint64 readNs = 0;
    };
    std::mutex lock; // held through a reading: one file position a file
    std::vector<File> files;
};

KeptFiles& keptFiles()
{
    static KeptFiles* kept = new KeptFiles; // the files close with the process
    return *kept;
}

bool keepsOpen(const QString& path)
{
    static const QString root = QStringLiteral("/proc/");
    return path.startsWith(root) && path.size() > root.size() && !path[root.size()].isDigit()
           && !path.startsWith(QLatin1String("/proc/self")) && !path.startsWith(QLatin1String("/proc/thread-self"));
}

qint64 monotonicNs()
{
    timespec t = {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

constexpr size_t kLineBuffer = 8192; // the longest line read; a longer one is passed over

// Calls `line` with each line of [text, text + size), as readLines does.
void eachLineOf(const char* text, size_t size, const std::function<bool(QByteArrayView)>& line)
{
    const char* c = text;
    const char* const end = text + size;
    while (c < end) {
        const void* found = std::memchr(c, '\n', size_t(end - c));
        const char* nl = found ? static_cast<const char*>(found) : end;
        if (size_t(nl - c) < kLineBuffer && !line(QByteArrayView(c, nl)))
            return;
        c = nl + 1;
    }
}

// The whole of a kept file, read by position into its own buffer: a short
// read is its end, as these files come whole from one record of the
// kernel's. False when its first read fails.
bool readWhole(KeptFiles::File& file)
{
    size_t held = 0;
    for (;;) {
        if (file.text.size() < held + kLineBuffer)
            file.text.resize(held + kLineBuffer); // zeroed once, not each reading
        const size_t want = file.text.size() - held;
        const ssize_t n = ::pread(file.fd, file.text.data() + held, want, off_t(held));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && held == 0)
            return false;
        if (n <= 0)
            break;
        held += size_t(n);
        if (size_t(n) < want)
            break;
    }
    file.held = held;
    file.readNs = monotonicNs();
    return true;
}

// Reads fd's lines through a buffer on the stack; false when its first read fails.
bool readLines(int fd, const std::function<bool(QByteArrayView)>& line)
{
    char buffer[kLineBuffer];
    size_t held = 0; // the start of a line read before
    bool overlong = false; // passing over the rest of a line longer than the buffer
    for (bool first = true;; first = false) {
        const size_t want = sizeof buffer - held;
        const ssize_t n = ::read(fd, buffer + held, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && first)
            return false;
        if (n <= 0)
            break;
        const char* c = buffer;
        const char* const end = buffer + held + size_t(n);
        while (const void* found = std::memchr(c, '\n', size_t(end - c))) {
            const char* nl = static_cast<const char*>(found);
            if (!std::exchange(overlong, false) && !line(QByteArrayView(c, nl)))
                return true;
            c = nl + 1;
        }
        held = size_t(end - c);
        if (held == sizeof buffer) {
            overlong = true;
            held = 0;
        } else if (held > 0) {
            std::memmove(buffer, c, held);
        }
    }
    if (held > 0 && !overlong)
        line(QByteArrayView(buffer, qsizetype(held))); // a last line without its newline
    return true;
}

} // namespace

namespace {

// eachLine, with the time (monotonic) the lines were read at into `readNs`.
bool eachLineRead(const QString& path, const std::function<bool(QByteArrayView)>& line, qint64& readNs)
{
    if (keepsOpen(path)) {
        KeptFiles& kept = keptFiles();
        const std::lock_guard<std::mutex> holding(kept.lock);
        auto file = std::find_if(kept.files.begin(), kept.files.end(), [&](const auto& f) { return f.path == path; });
        if (file == kept.files.end() && kept.files.size() < KeptFiles::kMax) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            file = kept.files.insert(kept.files.end(), KeptFiles::File{path, fd, {}, 0, 0});
        }
        if (file != kept.files.end()) {
            const qint64 age = monotonicNs() - file->readNs;
            if ((file->readNs > 0 && age >= 0 && age < KeptFiles::kSharedNs) || readWhole(*file)) {
                readNs = file->readNs;
                eachLineOf(file->text.data(), file->held, line);
                return true;
            }
            // Unreadable now: opened afresh below, and again next time.
            ::close(file->fd);
            kept.files.erase(file);
        }
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    readNs = monotonicNs();
    readLines(fd, line);
    ::close(fd);
    return true;
}

} // namespace

bool eachLine(const QString& path, const std::function<bool(QByteArrayView)>& line)
{
    qint64 readNs = 0;
    return eachLineRead(path, line, readNs);
}

std::vector<quint32> coreTicks(const QString& proc)
{
    std::vector<quint32> ticks;
    eachLine(proc + QStringLiteral("/stat"), [&ticks](QByteArrayView line) {
        // "cpu0 user nice system idle iowait irq softirq steal …"; the "cpu " total is passed over.
        if (line.size() < 4 || !line.startsWith("cpu") || line[3] < '0' || line[3] > '9')
            return true;
        const char* const end = line.data() + line.size();
        // The figures start after the whole core number: "cpu12" is core 12, not core 1 with a figure 2.
        const char* c = line.data() + 4;
        while (c < end && *c >= '0' && *c <= '9')
            ++c;
        // Each field read in one pass; one that is not a whole decimal number reads 0, as digits() has it.
        quint64 v[8] = {};
        int fields = 0;
        while (fields < 8) {
            while (c < end && blank(*c))
                ++c;
            if (c == end)
                break;
            quint64 x = 0;
            bool whole = true;
            for (; c < end && !blank(*c); ++c) {
                const unsigned digit = unsigned(*c - '0');
                whole = whole && digit <= 9 && !__builtin_mul_overflow(x, 10u, &x) && !__builtin_add_overflow(x, quint64(digit), &x);
            }
            v[fields++] = whole ? x : 0;
        }
        if (fields < 4)
            return true;
        ticks.push_back(quint32(v[0]));
        ticks.push_back(quint32(v[2] + v[5] + v[6] + v[7]));
        ticks.push_back(quint32(v[3] + v[4]));
        ticks.push_back(quint32(v[1]));
        return true;
    });
    return ticks;
}

bool memInfo(const QString& proc, std::span<const std::string_view> keys, std::span<double> values)
{
    bool any = false;
    eachLine(proc + QStringLiteral("/meminfo"), [&](QByteArrayView line) {
        // "MemTotal:       16384000 kB"
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return true;
        // Only the lines asked for are read further.
        const std::string_view key(line.data(), size_t(colon));
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            return true;
        const char* c = line.data() + colon + 1;
        const char* const end = line.data() + line.size();
        const char *from = nullptr, *to = nullptr;
        if (!nextField(c, end, from, to))
            return true;
        const std::optional<quint64> figure = decimal(QByteArrayView(from, to));
        if (!figure)
            return true;
        any = true;
        double v = double(*figure);
        if (nextField(c, end, from, to) && QByteArrayView(from, to) == "kB")
            v *= 1024.0;
        for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
            if (keys[i] == key)
                values[i] = v;
        return true;
    });
    return any;
}

std::optional<Pressure> memoryPressure(const QString& proc)
{
    Pressure p;
    bool any = false;
    eachLine(proc + QStringLiteral("/pressure/memory"), [&](QByteArrayView line) {
        // "some avg10=0.00 avg60=0.00 avg300=0.00 total=0"
        const char* c = line.data();
        const char* const end = c + line.size();
        const char *from = nullptr, *to = nullptr;
        if (!nextField(c, end, from, to))
            return true;
        const QByteArrayView kind(from, to);
        for (bool first = true; first || nextField(c, end, from, to); first = false) {
            const QByteArrayView field(from, to);
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            const double v = field.sliced(6).toDouble(&ok);
            if (!ok)
                continue;
            any = true;
            if (kind == "some")
                p.some = v;
            else if (kind == "full")
                p.full = v;
        }
        return true;
    });
    return any ? std::optional<Pressure>(p) : std::nullopt;
}

namespace {

// /proc/stat's "processes" (forks since boot), with when it was read.
std::optional<Forks> forkReading(const QString& proc)
{
    std::optional<Forks> forks;
    qint64 readNs = 0;
    eachLineRead(
        proc + QStringLiteral("/stat"),
        [&forks](QByteArrayView line) {
            if (!line.startsWith("processes "))
                return true;
            if (const std::optional<quint64> count = decimal(line.sliced(10)))
                forks = Forks{*count, 0};
            return false;
        },
        readNs);
    if (forks)
        forks->readNs = readNs;
    return forks;
}

std::optional<quint64> lastPidHandedOut(KeptStats& kept)
{
    if (kept.lastPidFd < 0 && kept.folder >= 0)
        kept.lastPidFd = ::openat(kept.folder, "sys/kernel/ns_last_pid", O_RDONLY | O_CLOEXEC);
    char text[32];
    const ssize_t n = kept.lastPidFd >= 0 ? ::pread(kept.lastPidFd, text, sizeof text, 0) : -1;
    if (n <= 0)
        return std::nullopt;
    const void* nl = std::memchr(text, '\n', size_t(n));
    return decimal(QByteArrayView(text, nl ? static_cast<const char*>(nl) : text + n));
}

// A whole listing every so many readings, whatever the pids told.
constexpr int kWholeEvery = 15;
// At most this many pids handed out since two readings back are each asked
// for their clock; more are listed from the folder (a failed clock costs a
// fraction of a listed entry, but a machine making threads hands out many).
constexpr quint64 kProbeAtMost = 256;
// Fewer forks than this since a reading cannot have brought the pids round
// past it (pid_max is at least 32768).
constexpr quint64 kForksWithoutWrap = 4096;

} // namespace

namespace {

// A folder's entries, read through the kept proc folder's own descriptor
// into a kept buffer (a listing then opens, checks and closes nothing and
// allocates no buffer of its own), else through the folder opened for this
// listing alone.
class FolderEntries {
public:
    // The kept folder `fd`, listed from its start.
    FolderEntries(int fd, std::vector<char>& buffer)
        : m_fd(fd)
        , m_buffer(&buffer)
    {
        if (m_buffer->size() < kBuffer)
            m_buffer->resize(kBuffer);
        m_opened = m_fd >= 0;
    }
    explicit FolderEntries(const char* path)
        : m_dir(::opendir(path))
    {
        m_opened = m_dir != nullptr;
        m_fd = m_dir ? ::dirfd(m_dir) : -1;
    }
    ~FolderEntries()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    bool opened() const { return m_opened; }
    int descriptor() const { return m_fd; }
    // Lists on from an entry's position (a d_off the folder handed out).
    void seek(long position)
    {
        if (m_dir) {
            ::seekdir(m_dir, position);
            return;
        }
        m_at = m_held = 0;
        m_from = position;
        m_seek = true;
        m_ended = false;
    }
    // The next entry's name and the position of the entry after it; false
    // at the end of the folder (or once it can no longer be read).
    bool next(QByteArrayView& name, long& after)
    {
        if (m_dir) {
            const dirent* entry = ::readdir(m_dir);
            if (!entry)
                return false;
            name = QByteArrayView(entry->d_name, qsizetype(strnlen(entry->d_name, sizeof entry->d_name)));
            after = long(entry->d_off);
            return true;
        }
        if (m_at >= m_held) {
            if (m_ended)
                return false;
            // Sought only once read: a tail listing seeks once, not from the start first.
            if (m_seek && ::lseek(m_fd, off_t(m_from), SEEK_SET) < 0) {
                m_ended = true;
                return false;
            }
            m_seek = false;
            const ssize_t n = ::getdents64(m_fd, m_buffer->data(), m_buffer->size());
            if (n <= 0) {
                m_ended = true;
                return false;
            }
            m_at = 0;
            m_held = size_t(n);
        }
        const auto* entry = reinterpret_cast<const dirent64*>(m_buffer->data() + m_at);
        m_at += entry->d_reclen;
        name = QByteArrayView(entry->d_name, qsizetype(strnlen(entry->d_name, entry->d_reclen - offsetof(dirent64, d_name))));
        after = long(entry->d_off);
        return true;
    }

private:
    static constexpr size_t kBuffer = 32768; // as readdir's own
    DIR* m_dir = nullptr;
    int m_fd = -1;
    std::vector<char>* m_buffer = nullptr;
    size_t m_at = 0, m_held = 0;
    // Where the next read starts, while m_seek: when not where the last ended.
    long m_from = 0;
    bool m_seek = true;
    bool m_opened = false;
    bool m_ended = false;
};

} // namespace

std::optional<quint64> forkCount(const QString& proc)
{
    const std::optional<Forks> forks = forkReading(proc);
    return forks ? std::optional<quint64>(forks->count) : std::nullopt;
}

QList<Process> processes(const QString& proc, bool memory)
{
    QList<Process> list;
    const QByteArray root = QFile::encodeName(proc);
    // Only the kernel's own files are kept open: a folder of others (tests)
    // may be written anew between readings.
    KeptStats* kept = root == "/proc" ? &keptStats() : nullptr;
    std::unique_lock<std::mutex> holding;
    Listing* listing = nullptr;
    if (kept) {
        holding = std::unique_lock<std::mutex>(kept->lock);
        listing = &kept->listing;
        if (kept->folder < 0)
            kept->folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        holding = std::unique_lock<std::mutex>(otherListings().lock);
        listing = &otherListings().byFolder[root.toStdString()];
    }
    // While no process was made since the last listing (the kernel's count
    // of forks stands still), no new pid can be in the folder: its pids are
    // those listed then, less those that ended, and the
    // folder need not be listed again. A pid is only reused after a fork.
    // A count shared from a read before the last listing tells nothing of since.
    const std::optional<Forks> forks = forkReading(proc);
    const bool relist = !forks || !listing->forks || forks->count != listing->forks->count
                        || forks->readNs <= listing->forks->readNs;
    listing->forks = forks;
    // The kernel hands pids out in turn, upwards: a process made since the
    // reading before the last began has a pid above the last one handed out
    // then (unless the pids came round, which takes thousands of forks). So
    // the folder is listed from there on, after the pids listed last time up
    // to there; two readings back, as one forked while the last listing ran
    // may have had its pid but not its folder yet. The folder's positions
    // are the pids' plus a constant, learnt from a whole listing.
    std::optional<quint64> tailFrom;
    // Where few pids were handed out since, each is asked for its clock in
    // place of listing the folder's tail: a clock that reads is a process's
    // (a thread's pid or a free one reads none), and it is the clock the
    // reading wants of a new process anyway. A listing makes the kernel
    // build an entry for each process on it; a failed clock is a pid looked up.
    std::optional<quint64> probeTo;
    if (kept) {
        // No fork since: no pid was handed out since either. Not a figure
        // shared with a reading a moment ago: a pid it did not know of yet
        // would be asked for only two readings on.
        const std::optional<quint64> last = relist ? lastPidHandedOut(*kept) : listing->lastPid;
        const std::optional<quint64> from = listing->lastPidBefore;
        if (relist && last && from && forks && listing->pidPosition && listing->lastPid && *from <= *listing->lastPid
            && *listing->lastPid <= *last && forks->count - listing->forksBefore < kForksWithoutWrap
            && ++listing->sinceWhole < kWholeEvery)
            tailFrom = from;
        listing->lastPidBefore = listing->lastPid;
        listing->forksBefore = listing->forksLast;
        listing->lastPid = last;
        listing->forksLast = forks ? forks->count : 0;
        if (relist && !tailFrom)
            listing->sinceWhole = 0;
        if (tailFrom && *last - *tailFrom <= kProbeAtMost)
            probeTo = last;
    }
    std::optional<FolderEntries> folder;
    int at = kept ? kept->folder : -1;
    int ownFolder = -1; // opened for this reading alone
    if (relist && !probeTo) {
        if (at >= 0)
            folder.emplace(at, kept->entries);
        else
            folder.emplace(root.constData());
        if (folder->opened() && at < 0)
            at = folder->descriptor();
    } else if (at < 0) {
        at = ownFolder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (at < 0 || (folder && !folder->opened())) {
        listing->forks.reset();
        return list;
    }
    std::vector<int> pids;
    pids.reserve(listing->pids.size() + 16);
    if (kept) {
        ++kept->reading;
        list.reserve(kept->listed + 16);
    }
    char statBuffer[1024];
    char smallBuffer[128];
    char nameBuffer[128];
    const quint64 tick = tickNanoseconds();
    // Lists `pid`; false when it ended.
    // Without `anyPid`, a pid not known before whose clock cannot be read
    // is no process's: its files are not looked for.
    const auto take = [&](int pid, bool anyPid = true) -> bool {
        // "pid/" and a file's name after it, made only when a file is opened.
        char name[32];
        const auto file = [&name, pid](const char* fileName) {
            char* const leaf = std::to_chars(name, name + 16, pid).ptr;
            *leaf = '/';
            *std::copy(fileName, fileName + std::strlen(fileName), leaf + 1) = '\0';
        };
        // A small file through its kept descriptor, else opened afresh and
        // kept in `fd` where there is room; true when it was kept just now.
        const auto readSmall = [&](int& fd, const char* fileName, bool room, QByteArrayView& out) -> bool {
            if (fd >= 0) {
                const ssize_t n = ::pread(fd, smallBuffer, sizeof smallBuffer, 0);
                out = n > 0 ? QByteArrayView(smallBuffer, n) : QByteArrayView();
                return false;
            }
            file(fileName);
            out = readTinyAt(at, name, smallBuffer, room ? &fd : nullptr);
            return fd >= 0;
        };
        if (kept) {
            if (KeptStat* const open = kept->known(pid)) {
                KeptStat& k = *open;
                const bool forksHold = forks && forks->count - k.ownSince < kForksWithoutWrap;
                // Most kernel threads sleep for long: one asleep through the
                // last readings has its clock read only in its turn, the pids
                // taking turns so that every reading reads as many. Its pid is
                // its own while the pids did not come round.
                if (k.kernel && k.stillFor >= kStillBeforeHeld && (kept->reading + quint64(pid)) % kKernelClockEvery != 0
                    && forksHold) {
                    k.listed = kept->reading;
                    list.append(Process{pid, k.name, k.clockNs / tick * tick, 0, true});
                    return true;
                }
                quint64 ranNs = 0;
                if (!runTime(pid, ranNs)) {
                    // Its clock was read before, so no process has its pid
                    // now: it ended, and nothing of it is read afresh.
                    kept->drop(k);
                    return false;
                }
                // A clock gone back is another process's.
                bool own = ranNs >= k.ranNs;
                const bool ran = ranNs != k.ranNs;
                if (own) {
                    k.stillFor = ranNs == k.clockNs ? std::min(k.stillFor + 1, kStillBeforeHeld) : 0;
                    k.clockNs = ranNs;
                }
                // One that did not run since its statm was read cannot have
                // touched its memory; only the kernel can have lowered it
                // meanwhile (reclaim, a shared file cut short), so its statm
                // is read again every so many readings all the same.
                const bool residentHeld = own && !ran && !k.kernel && memory && k.residentAt > 0
                                          && kept->reading - k.residentAt < kResidentEvery && forksHold;
                // Without a kept file read (a kernel thread, one past the
                // bound, no memory wanted, or its memory held), a pid is
                // still its own unless the pids came round since.
                const bool byForks = k.fd < 0 || !memory || residentHeld;
                if (own && byForks)
                    own = forksHold;
                // A kernel thread's name changes only with the work it last
                // took (a kworker's suffix), and they run often: their names
                // are read again at most every few readings.
                if (own && ran && (!k.kernel || kept->reading - k.nameAt >= kKernelNameEvery)) {
                    // It ran, so it may have renamed itself: its name is read
                    // after its clock, so that a later change moves the clock again.
                    QByteArrayView comm;
                    const bool room = kept->files < kept->maxKept && (!k.kernel || kept->beside < kept->maxBeside);
                    kept->cramped |= !room && k.commFd < 0;
                    if (readSmall(k.commFd, "comm", room, comm)) {
                        ++kept->files;
                        kept->beside += k.kernel ? 1 : 0;
                    }
                    if (comm.endsWith('\n'))
                        comm.chop(1);
                    own = !comm.isEmpty();
                    if (own && k.comm != comm) {
                        k.comm = comm.toByteArray();
                        k.name = QString::fromUtf8(comm);
                    }
                    k.ranNs = ranNs;
                    k.nameAt = kept->reading;
                }
                qint64 resident = 0;
                if (residentHeld) {
                    resident = k.resident;
                } else if (own && !k.kernel && memory) {
                    // Read last: a statm file that still reads says its
                    // process held the pid all the while.
                    const bool proof = k.fd >= 0;
                    kept->cramped |= !proof && kept->files >= kept->maxKept;
                    QByteArrayView statm;
                    if (readSmall(k.fd, "statm", kept->files < kept->maxKept, statm))
                        ++kept->files;
                    const std::optional<quint64> pages = residentPages(statm);
                    own = pages.has_value();
                    resident = qint64(pages.value_or(0)) * pageSize();
                    k.resident = resident;
                    k.residentAt = own ? kept->reading : 0;
                    if (own && proof && forks)
                        k.ownSince = forks->count;
                }
                if (own) {
                    k.listed = kept->reading;
                    if (byForks)
                        k.ownSince = forks->count;
                    list.append(Process{pid, k.name, ranNs / tick * tick, resident});
                    return true;
                }
                // It ended, or its pid is another process's now: read afresh.
                kept->drop(k);
            }
        }
        // Its clock before its stat, so that a name changed after the stat
        // was read moves the clock past what is kept.
        quint64 ranNs = 0;
        const bool clock = kept && runTime(pid, ranNs);
        if (!clock && !anyPid)
            return false;
        if (clock && memory) {
            // The machine's own new process: its name from its comm file,
            // its memory from its statm, both kept for the next reading; its
            // stat, the kernel's dearest file, is not read. A statm of no
            // pages at all is a process without memory: a kernel thread (or
            // one past its end), followed by its clock alone.
            int commFd = -1, statmFd = -1;
            file("comm");
            // Room for its statm too: that one is read every time, its name only once it ran.
            const bool commRoom = kept->files + 2 <= kept->maxKept;
            QByteArrayView comm = readTinyAt(at, name, nameBuffer, commRoom ? &commFd : nullptr);
            if (comm.endsWith('\n'))
                comm.chop(1);
            file("statm");
            const QByteArrayView statm =
                comm.isEmpty() ? QByteArrayView()
                               : readTinyAt(at, name, smallBuffer, kept->files + (commFd >= 0 ? 1 : 0) < kept->maxKept ? &statmFd : nullptr);
            const std::optional<MemoryPages> pages = memoryPages(statm);
            const bool kernelThread = pages && pages->size == 0;
            kept->cramped |= pages && !kernelThread && statmFd < 0;
            // A kernel thread's name is kept open only once it ran and was
            // read again: many never run, and the room is for those that do.
            for (int* fd : {&statmFd, &commFd})
                if (*fd >= 0 && (!pages || kernelThread))
                    ::close(std::exchange(*fd, -1));
            if (comm.isEmpty() || statm.isEmpty())
                return false; // it ended meanwhile
            if (pages) {
                KeptStat& k = kept->meet(pid);
                k.fd = statmFd;
                k.commFd = commFd;
                k.comm = comm.toByteArray();
                k.name = QString::fromUtf8(comm);
                k.kernel = kernelThread;
                k.ranNs = ranNs;
                k.clockNs = ranNs;
                k.ownSince = forks ? forks->count : 0;
                k.listed = kept->reading;
                k.nameAt = kept->reading;
                k.resident = kernelThread ? 0 : qint64(pages->resident) * pageSize();
                k.residentAt = kernelThread ? 0 : kept->reading;
                kept->files += (statmFd >= 0 ? 1 : 0) + (commFd >= 0 ? 1 : 0);
                list.append(Process{pid, k.name, ranNs / tick * tick, kernelThread ? 0 : qint64(pages->resident) * pageSize()});
                return true;
            }
            // A statm not as the kernel writes it: its stat tells.
        }
        file("stat");
        const QByteArrayView stat = readTinyAt(at, name, statBuffer);
        if (stat.isEmpty())
            return false;
        const std::optional<StatFields> fields = statFields(stat);
        if (!fields)
            return true;
        Process p;
        p.pid = pid;
        p.name = QString::fromUtf8(fields->comm);
        p.cpuNanoseconds = fields->ticks * tick;
        p.residentBytes = qint64(fields->residentPages) * pageSize();
        const bool kernelThread = (fields->flags & kKernelThread) && fields->residentPages == 0;
        int keep = -1;
        if (!kernelThread && memory) {
            // statm's resident count is the kernel's exact one (stat's an
            // estimate of it on a machine of many processors); a folder
            // without statm files (a test's) gives stat's.
            file("statm");
            const bool room = kept && clock && kept->files < kept->maxKept;
            if (kept && clock)
                kept->cramped |= !room;
            const QByteArrayView statm = readTinyAt(at, name, smallBuffer, room ? &keep : nullptr);
            if (const std::optional<quint64> pages = residentPages(statm)) {
                p.residentBytes = qint64(*pages) * pageSize();
            } else {
                if (keep >= 0)
                    ::close(std::exchange(keep, -1));
                if (kept && statm.isEmpty())
                    return false; // it ended meanwhile
            }
        }
        if (clock) {
            p.cpuNanoseconds = ranNs / tick * tick;
            {
                KeptStat& k = kept->meet(pid);
                k.fd = keep;
                k.comm = fields->comm.toByteArray();
                k.name = p.name;
                k.kernel = kernelThread;
                k.ranNs = ranNs;
                k.clockNs = ranNs;
                k.ownSince = forks ? forks->count : 0;
                k.listed = kept->reading;
                k.nameAt = kept->reading;
                k.resident = p.residentBytes;
                k.residentAt = !kernelThread && memory ? kept->reading : 0;
                kept->files += keep >= 0 ? 1 : 0;
            }
        }
        list.append(p);
        return true;
    };
    if (probeTo) {
        // The pids listed last time, then each pid handed out since (and any
        // the last listing met past its last pid handed out, in order).
        auto listed = listing->pids.cbegin();
        const auto listedEnd = listing->pids.cend();
        for (; listed != listedEnd && quint64(*listed) <= *tailFrom; ++listed)
            if (take(*listed))
                pids.push_back(*listed);
        for (quint64 pid = *tailFrom + 1; pid <= *probeTo; ++pid) {
            const bool known = listed != listedEnd && quint64(*listed) == pid;
            if (known)
                ++listed;
            if (take(int(pid), known))
                pids.push_back(int(pid));
            while (listed != listedEnd && quint64(*listed) <= pid)
                ++listed;
        }
        for (; listed != listedEnd; ++listed)
            if (take(*listed))
                pids.push_back(*listed);
    } else if (folder) {
        if (tailFrom) {
            for (const int pid : listing->pids) {
                if (quint64(pid) > *tailFrom)
                    continue;
                if (take(pid))
                    pids.push_back(pid);
            }
            folder->seek(*listing->pidPosition + long(*tailFrom) + 1);
        }
        // An entry's d_off is where the next one sits.
        std::optional<long> position;
        bool steady = true;
        int before = -1;
        long beforeNext = 0;
        QByteArrayView entryName;
        long entryNext = 0;
        while (folder->next(entryName, entryNext)) {
            const std::optional<quint64> number = decimal(entryName);
            if (!number || *number == 0 || *number > quint64(std::numeric_limits<int>::max()))
                continue;
            const int pid = int(*number);
            if (tailFrom && quint64(pid) <= *tailFrom) {
                steady = false; // not where it was learnt to be: list whole next time
                continue;
            }
            if (!tailFrom && before >= 0) {
                const long at = long(beforeNext) - pid;
                steady = steady && pid > before && (!position || *position == at);
                position = at;
            }
            before = pid;
            beforeNext = entryNext;
            if (take(pid))
                pids.push_back(pid);
        }
        folder.reset();
        if (kept && !tailFrom)
            listing->pidPosition = steady ? position : std::nullopt;
        else if (kept && !steady)
            listing->pidPosition.reset();
    } else {
        for (const int pid : listing->pids) {
            if (take(pid))
                pids.push_back(pid);
        }
    }
    listing->pids = std::move(pids);
    if (ownFolder >= 0)
        ::close(ownFolder);
    if (kept) {
        kept->listed = list.size();
        const bool cramped = std::exchange(kept->cramped, false);
        const auto byPid = [](const KeptStat& a, const KeptStat& b) { return a.pid < b.pid; };
        if (!std::is_sorted(kept->met.begin(), kept->met.end(), byPid))
            std::sort(kept->met.begin(), kept->met.end(), byPid);
        // In place: most readings drop few entries and meet few new pids, so
        // only the entries after a dropped one move, and new pids, above all
        // kept ones until the pids come round, go on the end.
        std::vector<KeptStat>& fds = kept->fds;
        auto out = fds.begin();
        for (auto k = fds.begin(); k != fds.end(); ++k) {
            if (k->gone)
                continue;
            // Those not listed: their processes ended.
            if (k->listed != kept->reading) {
                kept->close(*k);
                continue;
            }
            // Short of room: a name file not read for long (its process
            // did not run) makes room for one read more often.
            if (cramped && kept->reading - k->nameAt >= kNameIdle)
                kept->closeName(*k);
            if (out != k)
                *out = std::move(*k);
            ++out;
        }
        fds.erase(out, fds.end());
        if (!kept->met.empty()) {
            const qsizetype old = qsizetype(fds.size());
            std::move(kept->met.begin(), kept->met.end(), std::back_inserter(fds));
            // Below a kept pid only once the pids came round.
            if (old > 0 && fds[size_t(old)].pid < fds[size_t(old) - 1].pid)
                std::inplace_merge(fds.begin(), fds.begin() + old, fds.end(), byPid);
            kept->met.clear();
        }
        kept->next = 0;
    }
    return list;
}

} // namespace qv::platform::ProcActivity
