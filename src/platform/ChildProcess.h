#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

namespace qv::platform {

// One child process started with posix_spawn, for the runners that bound what
// a tool may do: no shell and no search path, standard input from /dev/null,
// every descriptor but the output pipes closed in the child, and the child
// leading a process group of its own (or a session of its own), so that a
// stop reaches whatever it started. The child is not reaped before `wait`,
// so signalling its group can never reach another process that took its
// number. One thread drives one child; nothing here is shared.
class ChildProcess {
public:
    struct Options {
        QString executable;             // absolute path, used as it is
        QStringList arguments;          // after the program's own name
        QList<QByteArray> environment;  // "NAME=value", the child's whole environment
        QString folder = QStringLiteral("/");
        bool mergeErrors = false;       // standard error into the output pipe
        bool newSession = false;        // setsid, else a new process group
    };

    // The started child, or null with the reason's errno in `error` (EACCES
    // for a file that may not be run, ENOENT for one that is missing, EINVAL
    // for a relative path).
    static std::unique_ptr<ChildProcess> start(const Options& options, int* error);
    // Closes the pipes; a child not reaped yet has its group killed and is reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    int outputFd() const { return m_out; }
    int errorFd() const { return m_err; } // -1 when merged into the output
    // Becomes readable when the child has ended; -1 where the kernel has no
    // process descriptors (then poll with a short timeout and ask `hasExited`).
    int exitFd() const { return m_exitFd; }

    // The child has ended; it stays unreaped.
    bool hasExited();
    // Signals every process of the child's group, while the child is unreaped.
    void signalGroup(int signal);
    // Waits for the child's end and reaps it; the wait status.
    int wait();
    void closeOutput();
    void closeError();

    // Reads what is there (at most `max` bytes) from a descriptor set to not
    // block: the bytes, empty at the end of the stream (`ended` set) or when
    // nothing is waiting.
    static QByteArray readSome(int fd, qsizetype max, bool* ended);

private:
    ChildProcess() = default;

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_exitFd = -1;
    bool m_reaped = false;
    int m_status = 0;
};

} // namespace qv::platform
