#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace qv::platform {

// Looks again for a sound server that was not there: at once when its
// socket appears (where its path can be known, watched with inotify), else
// now and then, each wait twice the last up to a cap. A connection that
// fails costs a thread and a few system calls: without a server that never
// comes, this keeps them to a few a minute. Every client of the program
// waits for the same server, so the retries share one wait, one timer and
// one watch: each wait's end lets one of them look (in turn), and when one
// finds the server the others look at once. Main thread only.
class SoundServerRetry : public QObject {
    Q_OBJECT
public:
    SoundServerRetry(int firstMs, int capMs, std::function<void()> again, QObject* parent = nullptr);
    ~SoundServerRetry() override;

    // The server was not there: looks again after the next wait, or as soon
    // as its socket appears or another client finds the server.
    void schedule();
    // This client reached the server: the others waiting look now, and the
    // waits start over.
    void found();
    // No longer wanted: stops; once no client waits, the waits start over.
    void stop();
    bool isActive() const;
    // The wait the next schedule takes (tests).
    int nextWaitMs() const;

    // Where the server listens, from the environment as libpulse reads it
    // (PULSE_SERVER's "unix:" path, PULSE_RUNTIME_PATH, XDG_RUNTIME_DIR);
    // empty when it is reached otherwise or cannot be told.
    static QString socketPath();

    struct Shared;

private:
    friend struct Shared;
    const int m_first;
    const int m_cap;
    std::function<void()> m_again;
};

} // namespace qv::platform
