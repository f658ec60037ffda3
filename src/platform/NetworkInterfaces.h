#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

namespace qv::platform {

class WatchThread;

// The machine's interface address list (getifaddrs), as plain entries.
namespace NetworkInterfaces {

struct Entry {
    QString name;
    bool up = false;
    bool loopback = false;
    enum class Family { link, ipv4, other } family = Family::other;
    // Link entries: the kernel's 32-bit byte counters.
    std::optional<quint32> rx32, tx32;
    // IPv4 entries: the numeric address.
    QString address;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// None when the list cannot be read.
std::optional<QList<Entry>> list();

// The interface of the default IPv4 route, from a route table in
// /proc/net/route's form; none without one.
std::optional<QString> defaultRoute(const QString& routeTable = QStringLiteral("/proc/net/route"));

// "Wi-Fi" for a wireless interface, "Ethernet" for a wired one, else none,
// as a net class folder (/sys/class/net) tells.
std::optional<QString> kindName(const QString& name, const QString& classFolder = QStringLiteral("/sys/class/net"));

// Each interface's byte counters from a device list in /proc/net/dev's form,
// cut to 32 bits as the address list gives them (the same figures). The file
// stays open from one reading to the next: a reading is one system call.
struct Counters32 {
    quint32 rx = 0, tx = 0;
};
class CounterFile {
public:
    explicit CounterFile(const QString& path = QStringLiteral("/proc/net/dev"));
    ~CounterFile();
    CounterFile(const CounterFile&) = delete;
    CounterFile& operator=(const CounterFile&) = delete;
    // None when the file cannot be read.
    std::optional<QHash<QString, Counters32>> read();

private:
    QByteArray m_path;
    int m_fd = -1;
    QByteArray m_buffer;
};

// Tells whether the machine's interfaces, their addresses or its routes may
// have changed since the last ask: the kernel announces each such change on a
// netlink socket, so a list read before stays right while none came. The
// socket is read on the shared watch thread, so asking costs no system call.
class ChangeWatch {
public:
    ChangeWatch();
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;
    bool watching() const { return m_fd >= 0 && !m_broken; }
    // True when a change came (or announcements were lost) since the last
    // call, and always when not watching.
    bool changed();

private:
    // Reads what waits; true when a change came or announcements were lost.
    bool drain();

    int m_fd = -1;
    std::shared_ptr<WatchThread> m_thread; // set while it reads the socket
    QObject m_key;
    std::atomic<bool> m_changed{false};
    std::atomic<bool> m_broken{false};
};

} // namespace NetworkInterfaces

} // namespace qv::platform
