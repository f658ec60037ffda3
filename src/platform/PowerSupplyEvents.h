#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace qv {

// The kernel's power-supply events (a charger plugged, a battery's charge
// moved), heard on the uevent netlink socket, for when no UPower runs to
// tell. No timer: the socket wakes the program only when the kernel speaks.
class PowerSupplyEvents : public QObject {
    Q_OBJECT
public:
    explicit PowerSupplyEvents(QObject* parent = nullptr);
    ~PowerSupplyEvents() override;
    bool isListening() const { return m_fd >= 0; }

    // One uevent datagram ("action@path" then NUL-separated KEY=value lines)
    // names the power_supply subsystem.
    static bool isPowerSupplyEvent(const QByteArray& datagram);

signals:
    void changed();

private:
    void readAll();
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qv
