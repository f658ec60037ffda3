/*
 * Reads traffic counters, the local IPv4 address and the interface list from the platform layer.
 * sample() adds up the link entries after widen() has carried their 32-bit counters on in 64 bits,
 * and difference() turns two samples into the traffic between them. The shared functions keep one
 * reading per interface asked for and fill it through a single KeptList, so callers within
 * maxAgeMs get the same one. The widening table has a lock; the shared table has none and belongs
 * to the main thread.
 */
#include "NetworkReader.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>

namespace qv::NetworkReader {

namespace {

using Entry = platform::NetworkInterfaces::Entry;

struct Counter {
    quint32 lastRx = 0, lastTx = 0;
    quint64 rx = 0, tx = 0;
};

QMutex& widenLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, Counter>& widened()
{
    static QHash<QString, Counter> table;
    return table;
}

bool eligible(const Entry& e) { return e.up && !e.loopback; }

// Carries a 64-bit total on from a 32-bit counter. A fall from the upper half of the range counts
// as a wrap: 4294967290 to 10 adds 16. A fall from the lower half counts as a restart from zero:
// 1000 to 10 adds 10.
quint64 grow(quint64 value, quint32 last, quint32 now)
{
    if (now >= last)
        return value + (now - last);
    if (last >= 2147483648u)
        return value + quint32(now - last); // wrapped
    return value + now;                     // restarted
}

// The name the machine's main interface answers to.
const QString kMain = QStringLiteral("en0");

} // namespace

System System::standard()
{
    return {&platform::NetworkInterfaces::list, [] { return platform::NetworkInterfaces::defaultRoute(); },
            [](const QString& name) { return platform::NetworkInterfaces::kindName(name); }};
}

Widened widen(const QString& name, quint32 rx32, quint32 tx32)
{
    QMutexLocker locker(&widenLock());
    auto it = widened().find(name);
    if (it == widened().end()) {
        // The first reading becomes both the total and the base for the next one, so traffic from
        // before it is included in the total.
        widened().insert(name, {rx32, tx32, rx32, tx32});
        return {rx32, tx32};
    }
    it->rx = grow(it->rx, it->lastRx, rx32);
    it->tx = grow(it->tx, it->lastTx, tx32);
    it->lastRx = rx32;
    it->lastTx = tx32;
    return {it->rx, it->tx};
}

void resetWidening()
{
    // Totals start again from the raw counters and may be lower than in earlier samples;
    // difference() counts such a fall as no traffic.
    QMutexLocker locker(&widenLock());
    widened().clear();
}

NetSample sample(const std::optional<QString>& interface, const System& system)
{
    NetSample s;
    s.time = QDateTime::currentDateTimeUtc();
    s.monotonicMs = monotonicMs();
    const auto entries = system.entries();
    // Without a list the sample still has its times but no counters.
    if (!entries)
        return s;
    // "en0" asks for the default route's interface.
    std::optional<QString> wanted = interface;
    // Without a default route the name "en0" is looked up as it stands. No name at all means every
    // eligible interface is summed.
    if (wanted == kMain && system.defaultRoute)
        wanted = system.defaultRoute().value_or(kMain);
    for (const Entry& e : *entries) {
        // Only link entries count, so the address entries of an interface add nothing.
        if (!eligible(e) || e.family != Entry::Family::link || !e.rx32 || !e.tx32)
            continue;
        if (wanted && e.name != *wanted)
            continue;
        const Widened w = widen(e.name, *e.rx32, *e.tx32);
        s.rx += w.rx;
        s.tx += w.tx;
        NetSample::Counters& c = s.each[e.name];
        c.rx += w.rx;
        c.tx += w.tx;
    }
    return s;
}

std::optional<QString> localIPv4(const std::optional<QString>& interface, const System& system)
{
    const auto entries = system.entries();
    if (!entries)
        return std::nullopt;
    // The default route serves twice: it stands in for "en0", and it is preferred when no
    // interface is named.
    const std::optional<QString> main = system.defaultRoute ? system.defaultRoute() : std::nullopt;
    std::optional<QString> wanted = interface;
    if (wanted == kMain && main)
        wanted = main;
    std::optional<QString> first;
    for (const Entry& e : *entries) {
        if (!eligible(e) || e.family != Entry::Family::ipv4 || e.address.isEmpty())
            continue;
        if (wanted) {
            if (e.name == *wanted)
                return e.address;
            continue;
        }
        if (main && e.name == *main)
            return e.address;
        if (!first)
            first = e.address;
    }
    // A named interface without an address gives none and not another interface's; the first
    // address found is only for callers that named nothing.
    return wanted ? std::nullopt : first;
}

QList<NetInterface> interfaces(const System& system)
{
    QList<NetInterface> list;
    const auto entries = system.entries();
    if (!entries)
        return list;
    for (const Entry& e : *entries) {
        if (!eligible(e) || e.family != Entry::Family::link)
            continue;
        // Keeps the first entry of each name, so the list has no duplicates.
        if (std::any_of(list.cbegin(), list.cend(), [&e](const NetInterface& i) { return i.bsdName == e.name; }))
            continue;
        const std::optional<QString> kind = system.kindName ? system.kindName(e.name) : std::nullopt;
        list.append({e.name, kind.value_or(e.name)});
    }
    return list;
}

KeptList::Source KeptList::Source::standard()
{
    // Shared pointers let the functions be copied with the Source while all copies use the same
    // watch and the same file.
    auto watch = std::make_shared<platform::NetworkInterfaces::ChangeWatch>();
    auto file = std::make_shared<platform::NetworkInterfaces::CounterFile>();
    const System system = System::standard();
    return {system.entries, system.defaultRoute, [watch] { return watch->changed(); }, [file] { return file->read(); }};
}

KeptList::KeptList(Source source)
    : m_source(std::move(source))
{
}

// Refreshes only the counters in the kept list while nothing has changed, and otherwise reads list
// and route anew. The full reading also happens without a change source, without a kept list, or
// when the counters cannot be read.
void KeptList::read(std::optional<QList<Entry>>& entries, std::optional<QString>& route)
{
    // Asked every time, so that announcements never pile up.
    bool all = !m_source.changed || m_source.changed() || !m_entries;
    if (!all) {
        const auto counters = m_source.counters ? m_source.counters() : std::nullopt;
        all = !counters;
        for (qsizetype i = 0; !all && i < m_entries->size(); ++i) {
            Entry& e = (*m_entries)[i];
            if (e.family != Entry::Family::link || !e.rx32)
                continue;
            const auto now = counters->constFind(e.name);
            // A listed interface without counters means the list is out of date. Entries already
            // updated do no harm, as the whole list is replaced.
            if (now == counters->cend()) {
                all = true;
                break;
            }
            e.rx32 = now->rx;
            e.tx32 = now->tx;
        }
    }
    if (all) {
        // A failed reading leaves no list, which makes the next call try the full reading again.
        m_entries = m_source.entries ? m_source.entries() : std::nullopt;
        m_route = m_source.defaultRoute ? m_source.defaultRoute() : std::nullopt;
        ++m_listReadings;
    }
    entries = m_entries;
    route = m_route;
}

qint64 monotonicMs()
{
    // Starts at the first call, so only differences between two values mean anything; setting the
    // system clock does not disturb them.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

namespace {

struct Shared {
    qint64 at = 0;
    NetSample sample;
    std::optional<QString> address;
    // Tells an address not looked up yet from one looked up and not found, so that a missing
    // address is not searched for at every call.
    bool hasAddress = false;
    // The list and route the sample was read from, kept for the address
    // asked for next: one reading of each serves both.
    std::optional<QList<Entry>> entries;
    std::optional<QString> route;
};

QHash<QString, Shared>& shared()
{
    static QHash<QString, Shared> table;
    return table;
}

// Returns the entry for this interface, read anew when too old; the newline key is for callers
// that name none. The reference points into the hash and must not be kept past another call, which
// may insert and move the entries.
Shared& sharedFor(const std::optional<QString>& interface, qint64 maxAgeMs)
{
    // Main thread only, as the tiles.
    Shared& s = shared()[interface.value_or(QStringLiteral("\n"))];
    const qint64 now = monotonicMs();
    // With maxAgeMs 1000, a reading made at 5000 serves up to 6000 and is replaced from 6001 on.
    if (!s.sample.time.isValid() || now - s.at > maxAgeMs || now < s.at) {
        // One kept list for every interface asked for.
        static KeptList list;
        list.read(s.entries, s.route);
        // Hands sample() the list and route just read, so the platform is not asked a second time.
        const System kept{[&s] { return s.entries; }, [&s] { return s.route; }, {}};
        s.sample = sample(interface, kept);
        s.at = now;
        // The old address belonged to the previous list; it is worked out again only when asked
        // for.
        s.hasAddress = false;
    }
    return s;
}

} // namespace

NetSample sharedSample(const std::optional<QString>& interface, qint64 maxAgeMs)
{
    return sharedFor(interface, maxAgeMs).sample;
}

std::optional<QString> sharedLocalIPv4(const std::optional<QString>& interface, qint64 maxAgeMs)
{
    Shared& s = sharedFor(interface, maxAgeMs);
    if (!s.hasAddress) {
        s.address = localIPv4(interface, {[&s] { return s.entries; }, [&s] { return s.route; }, {}});
        s.hasAddress = true;
    }
    return s.address;
}

void resetShared()
{
    // Drops the samples and addresses only; the kept list and the widened totals stay.
    shared().clear();
}

} // namespace qv::NetworkReader

namespace qv {

// Counts only interfaces present in both samples, as a new one would bring in its whole total at
// once. A counter going from 500 to 800 adds 300, one that fell adds nothing. Two equal shared
// samples give 0 seconds, so check before dividing.
NetDelta difference(const NetSample& before, const NetSample& after)
{
    NetDelta d;
    d.seconds = double(after.monotonicMs - before.monotonicMs) / 1000.0;
    for (auto it = after.each.cbegin(); it != after.each.cend(); ++it) {
        const auto was = before.each.constFind(it.key());
        if (was == before.each.cend())
            continue;
        if (it->rx >= was->rx)
            d.rx += it->rx - was->rx;
        if (it->tx >= was->tx)
            d.tx += it->tx - was->tx;
    }
    return d;
}

} // namespace qv
