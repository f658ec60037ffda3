#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QFileSystemWatcher;

namespace qv::platform {

// Looks again for a sound server that was not there: at once when its
// socket appears (where its path can be known, watched with inotify), else
// now and then, each wait twice the last up to a cap. A connection that
// fails costs a thread and a few system calls: without a server that never
// comes, this keeps them to a few a minute. Main thread only.
class SoundServerRetry : public QObject {
    Q_OBJECT
public:
    SoundServerRetry(int firstMs, int capMs, std::function<void()> again, QObject* parent = nullptr);
    ~SoundServerRetry() override;

    // The server was not there: looks again after the next wait, or as soon
    // as its socket appears.
    void schedule();
    // Found, or no longer wanted: stops, and the waits start over.
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    // The wait the next schedule takes (tests).
    int nextWaitMs() const { return m_wait; }

    // Where the server listens, from the environment as libpulse reads it
    // (PULSE_SERVER's "unix:" path, PULSE_RUNTIME_PATH, XDG_RUNTIME_DIR);
    // empty when it is reached otherwise or cannot be told.
    static QString socketPath();

private:
    void watch();
    void unwatch();
    void folderChanged();

    const int m_first;
    const int m_cap;
    int m_wait;
    std::function<void()> m_again;
    QTimer m_timer;
    QFileSystemWatcher* m_watcher = nullptr;
    QString m_socket;
    bool m_socketSeen = false; // a socket left by a server that ended does not call again
};

} // namespace qv::platform
