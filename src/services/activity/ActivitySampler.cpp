/*
 * Turns the running counters of a proc folder into one snapshot of core loads, memory, pressure
 * and the top programs. Loads and program shares are differences from an earlier reading, so the
 * sampler keeps the last core ticks and the last process list, and a first reading shows zero use.
 * Each process carries the time its clock was read, so program shares stay right across readings
 * that skipped the list. Processes are grouped by a small number given to their name, which
 * indexes plain vectors, and the largest groups become the rankings.
 */
#include "ActivitySampler.h"

#include "platform/ProcActivity.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace Proc = platform::ProcActivity;

std::optional<ActivitySnapshot::Pressure> ActivitySnapshot::pressureFromRaw(int raw)
{
    // The levels are 1, 2 and 4: a 0 or a 3 gives no pressure rather than the nearest one.
    switch (raw) {
    case 1: return Pressure::normal;
    case 2: return Pressure::warning;
    case 4: return Pressure::critical;
    default: return std::nullopt;
    }
}

// The mean over the cores, so 1.0 means every core busy; no cores gives 0 instead of a division by
// zero.
double ActivitySnapshot::total() const
{
    if (cores.isEmpty())
        return 0;
    double sum = 0;
    for (double c : cores)
        sum += c;
    return sum / double(cores.size());
}

const ActivitySnapshot& ActivitySnapshot::demo()
{
    // Built once, at the first call: the sample time and the translated names stay those of that
    // moment.
    static const ActivitySnapshot snapshot = [] {
        ActivitySnapshot s;
        s.cores = {0.12, 0.08, 0.15, 0.10, 0.62, 0.48, 0.71, 0.33, 0.55, 0.20, 0.09, 0.41};
        s.memTotal = 32e9;
        s.memApp = 12.4e9;
        s.memWired = 3.1e9;
        s.memCompressed = 2.2e9;
        s.memCached = 9.5e9;
        s.swapUsed = 0.4e9;
        s.sampledAt = QDateTime::currentDateTimeUtc();
        // The shared example applications' names (entries 2, 5, 1, 4 and 3).
        const auto app = [](const char* key, const char* english) {
            return L(QStringLiteral("apps.example.") + QLatin1String(key), QString::fromLatin1(english));
        };
        const QList<ActivityProcess> five = {
            {1, app("draft", "Draft"), 2.84, 3'400'000'000},   {2, app("sketch", "Sketch"), 0.61, 640'000'000},
            {3, app("read", "Read"), 0.38, 1'900'000'000},     {4, app("sound", "Sound"), 0.11, 520'000'000},
            {5, app("plan", "Plan"), 0.05, 1'100'000'000},
        };
        // Both rankings come from the same five and keep four: sorting by processor drops "Plan"
        // (0.05), sorting by memory drops "Sound" (520 MB).
        s.byCPU = five;
        std::stable_sort(s.byCPU.begin(), s.byCPU.end(), [](const auto& a, const auto& b) { return a.cpu > b.cpu; });
        s.byCPU = s.byCPU.mid(0, 4);
        s.byMemory = five;
        std::stable_sort(s.byMemory.begin(), s.byMemory.end(),
                         [](const auto& a, const auto& b) { return a.memory > b.memory; });
        s.byMemory = s.byMemory.mid(0, 4);
        return s;
    }();
    return snapshot;
}

ActivitySampler::ActivitySampler(QString proc, ProcessReader processes)
    : m_proc(std::move(proc))
    , m_processes(processes ? std::move(processes) : ProcessReader(Proc::processes))
{
}

ActivitySnapshot ActivitySampler::sample(const QDateTime& now, bool programs, bool memory)
{
    ActivitySnapshot s;
    s.cores = readCores();
    readMemory(s);
    if (programs) {
        readProcesses(s, now, memory);
        s.memoryKept = !memory;
    } else {
        s.programsKept = true;
    }
    s.sampledAt = now;
    // The first reading has no earlier one and leaves the interval at its default. The time moves
    // on at every reading, with the process list or without, so this interval fits the core loads;
    // program shares use their own spans.
    if (m_previousAt.isValid())
        s.cpuInterval = double(m_previousAt.msecsTo(now)) / 1000.0;
    m_previousAt = now;
    return s;
}

QList<double> ActivitySampler::readCores()
{
    const std::vector<quint32> ticks = Proc::coreTicks(m_proc);
    if (ticks.empty())
        return {};
    QList<double> loads(qsizetype(ticks.size() / 4), 0.0);
    // On the first reading, or when the number of cores changed, the old ticks cannot be paired
    // with the new, so the loads stay 0 and these ticks become the base for the next reading.
    if (ticks.size() == m_previousTicks.size()) {
        for (size_t core = 0; core < ticks.size() / 4; ++core) {
            quint32 d[4];
            // Unsigned subtraction survives one wrap: from 4294967290 to 5 gives 11.
            for (size_t i = 0; i < 4; ++i)
                d[i] = ticks[core * 4 + i] - m_previousTicks[core * 4 + i]; // wraps as the counters do
            // The third counter enters the total but not the busy part: steps of 30, 10, 50 and 10
            // give 50 / 100 = 0.5.
            const double busy = double(d[0]) + double(d[1]) + double(d[3]);
            const double all = busy + double(d[2]);
            loads[qsizetype(core)] = all > 0 ? std::min(busy / all, 1.0) : 0.0;
        }
    }
    m_previousTicks = ticks;
    return loads;
}

ActivitySnapshot::Pressure ActivitySampler::pressureFrom(std::optional<double> someAvg10, std::optional<double> fullAvg10,
                                                         double available, double total)
{
    using P = ActivitySnapshot::Pressure;
    // One stall figure is enough to decide, and the available share is then ignored. The full
    // stall is tested first, so the graver level wins when both limits are passed.
    if (someAvg10 || fullAvg10) {
        if (fullAvg10.value_or(0) >= 10)
            return P::critical;
        if (someAvg10.value_or(0) >= 20)
            return P::warning;
        return P::normal;
    }
    // A negative `available` means it is unknown, which must not read as a shortage.
    if (total <= 0 || available < 0)
        return P::normal;
    // With 1.2 GB available of 16 GB the share is 0.075: a warning.
    const double share = available / total;
    return share < 0.05 ? P::critical : share < 0.10 ? P::warning : P::normal;
}

void ActivitySampler::readMemory(ActivitySnapshot& s) const
{
    // The order must match `keys` below, since each enumerator indexes both `keys` and `m`.
    enum Key { total, available, anon, unreclaim, kernelStack, pageTables, zswap, buffers, cached, reclaimable, shmem, swapTotal, swapFree, keyCount };
    static constexpr std::string_view keys[keyCount] = {"MemTotal",   "MemAvailable", "AnonPages", "SUnreclaim",   "KernelStack",
                                                        "PageTables", "Zswap",        "Buffers",   "Cached",       "SReclaimable",
                                                        "Shmem",      "SwapTotal",    "SwapFree"};
    double m[keyCount];
    // NaN marks a figure as missing. Sums take it as 0, but a missing "MemAvailable" is passed on
    // as -1, because a 0 there would mean critical pressure.
    std::fill(std::begin(m), std::end(m), std::numeric_limits<double>::quiet_NaN());
    if (!Proc::memInfo(m_proc, keys, m))
        return;
    const auto v = [&m](Key k) { return std::isnan(m[k]) ? 0.0 : m[k]; };
    s.memTotal = v(total);
    s.memApp = v(anon);
    s.memWired = v(unreclaim) + v(kernelStack) + v(pageTables);
    s.memCompressed = v(zswap);
    // The kernel counts shared memory within "Cached", so it is taken out here; the floor at 0
    // keeps figures that do not quite agree from giving a negative size.
    s.memCached = std::max(v(buffers) + v(cached) + v(reclaimable) - v(shmem), 0.0);
    s.swapUsed = std::max(v(swapTotal) - v(swapFree), 0.0);
    const std::optional<Proc::Pressure> psi = Proc::memoryPressure(m_proc);
    s.pressure = pressureFrom(psi ? std::optional<double>(psi->some) : std::nullopt,
                              psi ? std::optional<double>(psi->full) : std::nullopt,
                              std::isnan(m[available]) ? -1.0 : m[available], s.memTotal);
}

namespace {

// The first `count` of `list` as a stable sort by `key`, largest first, would
// give them, without sorting the whole list.
template <typename Key>
QList<ActivityProcess> largest(const QList<ActivityProcess>& list, qsizetype count, Key key, bool positiveOnly)
{
    // Kept sorted and at most `count` long, with pointers into `list`, so programs are copied just
    // once the choice is final. With a count of 2 and keys 5, 3, 5, the second 5 goes in behind
    // the first and pushes out the 3.
    QList<const ActivityProcess*> top;
    top.reserve(count + 1);
    for (const ActivityProcess& p : list) {
        if (positiveOnly && !(key(p) > 0))
            continue;
        // After every one it does not exceed: an equal one listed before stays ahead.
        qsizetype at = top.size();
        while (at > 0 && key(*top[at - 1]) < key(p))
            --at;
        if (at < count) {
            top.insert(at, &p);
            if (top.size() > count)
                top.removeLast();
        }
    }
    QList<ActivityProcess> result;
    result.reserve(top.size());
    for (const ActivityProcess* p : top)
        result.append(*p);
    return result;
}

} // namespace

qint32 ActivitySampler::nameIdOf(const QString& name)
{
    const auto found = m_nameIds.constFind(name);
    if (found != m_nameIds.cend())
        return *found;
    // Numbers run from 0 without gaps, which lets them index m_groupStamp and m_groupAt.
    const qint32 id = qint32(m_nameIds.size());
    m_nameIds.insert(name, id);
    return id;
}

void ActivitySampler::forgetEndedNames()
{
    // Processes come and go with their names: without this the numbers only grow.
    if (m_nameIds.size() <= 2 * qsizetype(m_seen.size()) + 64)
        return;
    m_nameIds.clear();
    for (Seen& seen : m_seen)
        seen.nameId = seen.name.isEmpty() ? -1 : nameIdOf(seen.name);
    // Old stamps belong to old numbers and must go. Lists are counted from 1, so 0 matches none of
    // them.
    m_groupStamp.assign(size_t(m_nameIds.size()), 0);
    m_groupAt.assign(size_t(m_nameIds.size()), 0);
}

void ActivitySampler::readProcesses(ActivitySnapshot& s, const QDateTime& now, bool memory)
{
    QList<Proc::Process> listed = m_processes(m_proc, memory);
    // An empty listing leaves m_seen as it was, so the next good one still has a base to count
    // from.
    if (listed.isEmpty())
        return;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const quint64 list = ++m_lists;
    // Built in the buffers of the reading before: a reading allocates no list
    // of its own while the machine's processes are about as many.
    std::vector<Seen>& seen = m_spareSeen;
    seen.reserve(size_t(listed.size()));
    QList<ActivityProcess>& merged = m_merged;
    merged.clear();
    merged.reserve(listed.size());
    // The listing comes in pid order from the kernel, so the lookups walk
    // the list before once.
    auto hint = m_seen.begin();
    for (Proc::Process& p : listed) {
        // Most often the next one is the one after the last found.
        if (hint == m_seen.end() || hint->pid != p.pid) {
            // The search can go on from `hint` unless it already lies past this pid. With 10, 20,
            // 30 before and 10, 15, 20 now, 15 restarts and stops at 20, which then matches
            // directly.
            if (hint == m_seen.end() || hint->pid > p.pid)
                hint = m_seen.begin();
            hint = std::lower_bound(hint, m_seen.end(), p.pid, [](const Seen& e, qint32 pid) { return e.pid < pid; });
        }
        const bool known = hint != m_seen.end() && hint->pid == p.pid;
        const bool timed = known && hint->atMs >= 0;
        double cpu = 0;
        quint64 ns = p.cpuNanoseconds;
        qint64 atMs = nowMs;
        if (p.clockHeld) {
            // Its clock was not read: it shows no use until it is, and then
            // its use since this sampler last read it, over that span.
            ns = timed ? hint->ns : ns;
            atMs = timed ? hint->atMs : -1;
        } else if (timed && nowMs > hint->atMs && p.cpuNanoseconds >= hint->ns) {
            // A reused pid whose time is below the old one's reads 0, never huge.
            cpu = double(p.cpuNanoseconds - hint->ns) / (double(nowMs - hint->atMs) * 1e6);
        }
        qint32 nameId = -1;
        // The old number holds just for an unchanged name; a pid reused under another name is
        // looked up. This must come before the name is moved from below.
        if (!p.name.isEmpty())
            nameId = known && hint->nameId >= 0 && (p.name.isSharedWith(hint->name) || p.name == hint->name) ? hint->nameId
                                                                                                             : nameIdOf(p.name);
        // The name is handed on, not copied: the list read is not kept.
        seen.push_back({p.pid, ns, std::move(p.name), nameId, atMs});
        if (known)
            ++hint;
        // A nameless process stays in `seen` for the next reading but joins no group.
        if (nameId < 0)
            continue;
        if (size_t(nameId) >= m_groupStamp.size()) {
            m_groupStamp.resize(size_t(m_nameIds.size()), 0);
            m_groupAt.resize(size_t(m_nameIds.size()), 0);
        }
        // Groups by name in the order their first process is listed.
        if (m_groupStamp[size_t(nameId)] != list) {
            m_groupStamp[size_t(nameId)] = list;
            m_groupAt[size_t(nameId)] = merged.size();
            merged.append({p.pid, seen.back().name, cpu, p.residentBytes});
        } else {
            // Processes of one name become one entry: pids 40 and 41 at 0.3 and 0.5 show as pid 40
            // at 0.8.
            ActivityProcess& m = merged[m_groupAt[size_t(nameId)]];
            m.pid = std::min(m.pid, p.pid);
            m.cpu += cpu;
            m.memory += p.residentBytes;
        }
    }
    // The next reading's binary search needs pid order, which a reader passed in need not keep.
    if (!std::is_sorted(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.pid < b.pid; }))
        std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.pid < b.pid; });
    // `seen` refers to m_spareSeen, so after the swap it is the old list that is cleared, its
    // buffer ready for the next reading.
    std::swap(m_seen, seen);
    seen.clear(); // the names of the list before let go now, while at hand
    forgetEndedNames();
    // Idle programs are left out of the processor ranking, which is therefore empty after a first
    // list; the memory ranking has no such test.
    s.byCPU = largest(merged, 6, [](const ActivityProcess& p) { return p.cpu; }, true);
    if (memory)
        s.byMemory = largest(merged, 6, [](const ActivityProcess& p) { return p.memory; }, false);
}

} // namespace qv
