#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace qv {

namespace platform {
class WatchThread;
}

// The kernel's power-supply events (a charger plugged, a battery's charge
// moved), heard on the uevent netlink socket, for when no UPower runs to
// tell. No timer: the socket is read on the shared watch thread, which tells
// this object's thread only of a power-supply event, so the event loop polls
// no descriptor for it and the kernel's other devices never wake it.
class PowerSupplyEvents : public QObject {
    Q_OBJECT
public:
    explicit PowerSupplyEvents(QObject* parent = nullptr);
    // Listens on a datagram socket given (and then owned), as if it were the
    // kernel's: tests hand one end of a socket pair.
    PowerSupplyEvents(int socket, QObject* parent);
    ~PowerSupplyEvents() override;
    bool isListening() const { return m_fd >= 0; }

    // One uevent datagram ("action@path" then NUL-separated KEY=value lines)
    // names the power_supply subsystem.
    static bool isPowerSupplyEvent(const QByteArray& datagram);

signals:
    void changed();

private:
    void listen();
    // Reads every waiting datagram; true when one is the kernel's about a power supply.
    static bool readAll(int fd);

    int m_fd = -1;
    std::shared_ptr<platform::WatchThread> m_thread;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qv
