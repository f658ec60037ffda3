#pragma once

#include <QObject>

#include <memory>

namespace qv::platform {

class WatchThread;

// Says when the mount table changed: the kernel flags /proc/self/mountinfo
// (POLLPRI) on every mount, unmount and move. No timer. Every MountWatcher of
// the process shares one look at the table, polled off the event loop.
class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;

signals:
    void changed();

private:
    std::shared_ptr<WatchThread> m_thread;
};

} // namespace qv::platform
