#include "PowerSupplyEvents.h"

#include <QSocketNotifier>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

PowerSupplyEvents::PowerSupplyEvents(QObject* parent)
    : QObject(parent)
{
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (m_fd < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; // the kernel's own events
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PowerSupplyEvents::readAll);
}

PowerSupplyEvents::~PowerSupplyEvents()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PowerSupplyEvents::isPowerSupplyEvent(const QByteArray& datagram)
{
    for (const QByteArray& field : datagram.split('\0'))
        if (field == "SUBSYSTEM=power_supply")
            return true;
    return false;
}

void PowerSupplyEvents::readAll()
{
    char buffer[8192];
    bool relevant = false;
    for (;;) {
        sockaddr_nl from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0)
            break;
        // Only the kernel (port 0) is believed.
        if (from.nl_pid != 0)
            continue;
        relevant = relevant || isPowerSupplyEvent(QByteArray(buffer, int(n)));
    }
    if (relevant)
        emit changed();
}

} // namespace qv
