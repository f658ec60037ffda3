#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qv::platform {

class WatchThread;

// The computer's cameras as the kernel lists them (video4linux capture nodes
// under /sys/class/video4linux) and the processes that hold each one open,
// found by a scan of /proc/*/fd. Only the processes of this user can be seen.
// Nothing here starts a stream. The scan may run on any one thread at a time.
class VideoCaptureDevices {
public:
    struct Roots {
        QString sysfs; // the video4linux class folder
        QString dev;   // where the device nodes are
        QString proc;
    };
    // The machine's folders; the sysfs one under QVX_SYSFS_ROOT when set.
    static Roots standardRoots();

    enum class Capability { capture, other, unknown };
    using Probe = std::function<Capability(const QString& node)>;
    // VIDIOC_QUERYCAP on the node, opened without blocking and closed at once:
    // a video capture node, another kind of node, or unknown when it cannot be opened.
    static Capability queryCapabilities(const QString& node);

    struct Holder {
        int pid = 0;
        QString cgroup;     // the text of /proc/<pid>/cgroup, for the application it belongs to
        QString executable; // the program's file name, or its command name when that cannot be read
        friend bool operator==(const Holder&, const Holder&) = default;
    };
    struct Camera {
        QString node; // "/dev/video0"
        QString name; // the driver's name for it, one line; empty when unreadable
        QList<Holder> holders; // in process order
        bool running() const { return !holders.isEmpty(); }
        friend bool operator==(const Camera&, const Camera&) = default;
    };

    explicit VideoCaptureDevices(Roots roots = standardRoots(), Probe probe = &queryCapabilities);

    // The capture nodes in index order. A node is probed once while it stays
    // the same device; one that cannot be opened counts when it is its
    // device's first node (sysfs "index" 0 or none).
    QList<Camera> cameras();
    // The cameras with the processes holding each open.
    QList<Camera> scan();
    // The processes of `procRoot` with a descriptor open on one of `paths`,
    // by path, in process order. Entries that vanish or cannot be read are skipped.
    static QHash<QString, QList<int>> holders(const QString& procRoot, const QStringList& paths);
    // A process's cgroup text and program name (a missing process gives empties).
    static Holder describe(const QString& procRoot, int pid);

    const Roots& roots() const { return m_roots; }
    // How often a node was probed (tests).
    int probes() const { return m_probes; }

private:
    Roots m_roots;
    Probe m_probe;
    QMutex m_lock;
    QHash<QString, std::pair<QString, Capability>> m_known; // node → (device number, capability)
    int m_probes = 0;
};

// Tells when a camera may have been opened, closed, added or removed:
// inotify on the capture nodes (open and close) and on the device folder
// (nodes coming and going), read on the shared watch thread: the event loop
// polls no descriptor for it, and the device folder's other names never wake
// it. Main thread.
class VideoDeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit VideoDeviceWatcher(const QString& devFolder, QObject* parent = nullptr);
    ~VideoDeviceWatcher() override;

    // Watches exactly these nodes from now on.
    void watchNodes(const QStringList& nodes);
    QStringList watchedNodes() const { return m_nodes.keys(); }
    bool isWatching() const;

signals:
    void changed();

private:
    void noticed(int watch, quint32 mask);

    std::shared_ptr<WatchThread> m_thread;
    int m_folderWatch = -1;
    QHash<QString, int> m_nodes;
};

} // namespace qv::platform
