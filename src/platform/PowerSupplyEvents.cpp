/*
 * Listens for kernel uevents on a netlink socket and emits changed() when a batch of datagrams
 * concerns a power supply. Both constructors lead to listen(), which hands the socket to the
 * shared watch thread or, if refused, to a notifier on this object's own thread. Either way
 * readAll() empties the socket, so one batch gives at most one signal.
 */
#include "PowerSupplyEvents.h"

#include "platform/WatchThread.h"

#include <QSocketNotifier>
#include <cerrno>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

PowerSupplyEvents::PowerSupplyEvents(QObject* parent)
    : QObject(parent)
{
    // Must be non-blocking: readAll() loops until recvfrom() finds nothing left.
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (m_fd < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own events
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // Makes isListening() false and keeps the destructor from closing the descriptor again.
        m_fd = -1;
        return;
    }
    listen();
}

PowerSupplyEvents::PowerSupplyEvents(int socket, QObject* parent)
    : QObject(parent)
    , m_fd(socket)
{
    if (m_fd >= 0)
        listen();
}

PowerSupplyEvents::~PowerSupplyEvents()
{
    // Once this returns the watch thread reads the socket no more.
    if (m_thread)
        m_thread->stopListening(this);
    // Closed only after listening stopped, as the system may reuse the number for another file.
    if (m_fd >= 0)
        ::close(m_fd);
}

void PowerSupplyEvents::listen()
{
    m_thread = platform::WatchThread::acquire();
    const auto read = [](int fd) { return platform::WatchThread::Heard{readAll(fd), false}; };
    if (m_thread->listenTo(m_fd, this, read, [this] { emit changed(); }))
        return;
    m_thread.reset();
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (readAll(m_fd))
            emit changed();
    });
}

bool PowerSupplyEvents::isPowerSupplyEvent(const QByteArray& datagram)
{
    // A field must match whole, so a longer subsystem name with the same start does not count.
    for (const QByteArray& field : datagram.split('\0'))
        if (field == "SUBSYSTEM=power_supply")
            return true;
    return false;
}

bool PowerSupplyEvents::readAll(int fd)
{
    char buffer[8192];
    bool relevant = false;
    for (;;) {
        sockaddr_nl from{};
        // recvfrom() overwrites the length, so it is set again for each datagram.
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0) {
            // The kernel dropped events that did not fit: any could have been one.
            relevant = relevant || (n < 0 && errno == ENOBUFS);
            break;
        }
        // Only the kernel (port 0) is believed.
        if (from.nl_pid != 0)
            continue;
        // The bytes are parsed in place, uncopied; once one event is relevant, the rest are only
        // drained.
        relevant = relevant || isPowerSupplyEvent(QByteArray::fromRawData(buffer, int(n)));
    }
    return relevant;
}

} // namespace qv
