#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::platform {

// The process's one inotify instance, its one look at the mount table and
// the other descriptors that speak seldom (sockets of the kernel, wake-up
// pipes), polled on a thread of their own: the event loops that use them poll
// none, so a wake-up of the desktop's loop pays for none of these
// descriptors. A change is handed to each listener's own thread as a queued
// call, and only when the listener wants it.
class WatchThread {
public:
    // Called on the listener's thread with an inotify watch and the events
    // seen on it since the last call; -1 when the kernel's queue overflowed
    // and anything may have changed.
    using FileEvents = std::function<void(int watch, quint32 mask)>;

    // The running thread, started for its first user and ended with its last.
    static std::shared_ptr<WatchThread> acquire();
    ~WatchThread();

    bool watchesFiles() const { return m_inotify >= 0; }
    // An inotify watch on the path for the listener, or -1 (errno says why).
    // The listener is told only of the events in its mask (and of the watch's
    // end); with a prefix, events on a folder's entries only for names that
    // start with it, so the other names never wake the listener's thread.
    int addWatch(const QByteArray& path, quint32 mask, QObject* listener, FileEvents events,
                 const QByteArray& namePrefix = {});
    void removeWatch(int watch, QObject* listener);
    // The listener's function runs on its thread after each mount, unmount
    // or move; false when the mount table cannot be watched.
    bool listenToMounts(QObject* listener, std::function<void()> changed);
    // The listener's function runs on its thread after bytes arrive on the
    // descriptor (a wake-up pipe or socket), which this thread reads away.
    bool listenToWakeups(int fd, QObject* listener, std::function<void()> woken);

    // What a reader made of a descriptor that could be read: whether the
    // listener is told, and whether the descriptor is finished with (its
    // writer gone) and no longer polled.
    struct Heard {
        bool tell = false;
        bool done = false;
    };
    using Reader = std::function<Heard(int fd)>;
    // One listener a descriptor. The reader runs on this thread with its lock
    // held (it reads and returns; it must not call back here), so once
    // stopListening returns it runs no more and the descriptor may be closed.
    bool listenTo(int fd, QObject* listener, Reader read, std::function<void()> told);
    void stopListening(QObject* listener);

    WatchThread(const WatchThread&) = delete;
    WatchThread& operator=(const WatchThread&) = delete;

private:
    WatchThread();
    void run();
    void readFileEvents();
    void readMounts();
    void readDescriptor(int fd);
    void wake();

    int m_inotify = -1;
    int m_wake = -1;
    std::mutex m_lock;
    int m_mounts = -1;
    bool m_stopping = false;
    struct Listener {
        QObject* object;
        FileEvents events;
        quint32 mask;
        QByteArray prefix;
    };
    // One inotify watch serves every listener of the same file.
    QHash<int, QList<Listener>> m_files;
    QList<std::pair<QObject*, std::function<void()>>> m_mountListeners;
    struct Descriptor {
        int fd;
        QObject* listener;
        Reader read;
        std::function<void()> told;
    };
    QList<Descriptor> m_descriptors;
    std::thread m_thread;
};

} // namespace qv::platform
