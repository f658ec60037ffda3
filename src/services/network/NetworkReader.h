#pragma once

#include "platform/NetworkInterfaces.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

struct NetSample {
    quint64 rx = 0, tx = 0; // bytes since the counters started
    QDateTime time;
    // Milliseconds on the process's monotonic clock: the spacing of two samples.
    qint64 monotonicMs = 0;
    // Each counted interface's widened counters, by name.
    struct Counters {
        quint64 rx = 0, tx = 0;
    };
    QMap<QString, Counters> each;
};

// Bytes moved between two samples: the per-interface differences summed over
// the interfaces present in both, so an interface that joins or comes back
// adds nothing; a counter that went backwards adds 0.
struct NetDelta {
    quint64 rx = 0, tx = 0;
    double seconds = 0; // monotonic
};
NetDelta difference(const NetSample& before, const NetSample& after);

struct NetInterface {
    QString bsdName;     // the kernel's name, e.g. "wlp2s0"
    QString displayName; // "Wi-Fi", "Ethernet", else the name
    friend bool operator==(const NetInterface&, const NetInterface&) = default;
};

// The machine's network counters, address and interfaces. Counters are
// 32 bits wide in the kernel's list: each interface's are widened to 64
// bits so that they only grow. "en0" names the default route's interface.
namespace NetworkReader {

using Entries = std::function<std::optional<QList<platform::NetworkInterfaces::Entry>>()>;
struct System {
    Entries entries;
    std::function<std::optional<QString>()> defaultRoute;
    std::function<std::optional<QString>(const QString&)> kindName;
    static System standard();
};

NetSample sample(const std::optional<QString>& interface, const System& system = System::standard());
std::optional<QString> localIPv4(const std::optional<QString>& interface, const System& system = System::standard());
QList<NetInterface> interfaces(const System& system = System::standard());

// The interface list and route, read once and kept while the kernel announces
// no change of interfaces, addresses or routes: a reading after that takes
// only the counters. Where changes cannot be watched, or a counted interface
// is not in the counters, every reading reads everything again.
class KeptList {
public:
    using Counters = std::function<std::optional<QHash<QString, platform::NetworkInterfaces::Counters32>>()>;
    struct Source {
        Entries entries;
        std::function<std::optional<QString>()> defaultRoute;
        std::function<bool()> changed; // true: the list may be another
        Counters counters;
        // The machine's: a netlink watch opened before the first reading, /proc/net/dev.
        static Source standard();
    };
    explicit KeptList(Source source = Source::standard());
    void read(std::optional<QList<platform::NetworkInterfaces::Entry>>& entries, std::optional<QString>& route);
    // How many readings read the list and route (tests, benches).
    int listReadings() const { return m_listReadings; }

private:
    Source m_source;
    std::optional<QList<platform::NetworkInterfaces::Entry>> m_entries;
    std::optional<QString> m_route;
    int m_listReadings = 0;
};

// A sample shared by every tile that asks within `maxAgeMs` of the last one
// for the same interface, so tiles ticking together read the kernel's list once.
NetSample sharedSample(const std::optional<QString>& interface, qint64 maxAgeMs = 400);
std::optional<QString> sharedLocalIPv4(const std::optional<QString>& interface, qint64 maxAgeMs = 400);
// Forgets the shared samples (tests).
void resetShared();
// The monotonic clock of the samples, in milliseconds.
qint64 monotonicMs();

struct Widened {
    quint64 rx, tx;
};
Widened widen(const QString& name, quint32 rx32, quint32 tx32);
// Forgets every interface's counters (tests).
void resetWidening();

} // namespace NetworkReader

} // namespace qv
