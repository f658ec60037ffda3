#pragma once

#include <QObject>

class QSocketNotifier;

namespace qv::platform {

// Says when the mount table changed: the kernel flags /proc/self/mountinfo
// (POLLPRI) on every mount, unmount and move. No timer.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;

signals:
    void changed();

private:
    void rearm();
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qv::platform
