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
//
// A contained child ends whole: everything it starts ends with it, whatever
// group or session it moved to and whether or not its parent is still
// there. Where systemd's user manager answers, the child runs in a transient
// scope of its own (a cgroup), killed at the end. Everywhere, a keeper
// process forked for the child stands between this program and it: the
// keeper is a child subreaper (so orphans of the run become its children,
// not init's), reaps them, and at the end, on `endAll`, or when this program
// goes away (its pipe closes) kills every process that descends from it.
// Nothing of that reaches this program: it adopts nobody.
class ChildProcess {
public:
    struct Options {
        QString executable;             // absolute path, used as it is
        QStringList arguments;          // after the program's own name
        QList<QByteArray> environment;  // "NAME=value", the child's whole environment
        QString folder = QStringLiteral("/");
        bool mergeErrors = false;       // standard error into the output pipe
        bool newSession = false;        // setsid, else a new process group
        bool contained = false;         // ends whole (above)
    };

    // The started child, or null with the reason's errno in `error` (EACCES
    // for a file that may not be run, ENOENT for one that is missing, EINVAL
    // for a relative path).
    static std::unique_ptr<ChildProcess> start(const Options& options, int* error);
    // Closes the pipes; a child not reaped yet has its group killed and is
    // reaped. A contained child's whole tree is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    int outputFd() const { return m_out; }
    int errorFd() const { return m_err; } // -1 when merged into the output
    // Becomes readable when the child has ended; -1 where the kernel has no
    // process descriptors (then poll with a short timeout and ask `hasExited`).
    int exitFd() const { return m_exitFd; }
    // The scope a contained child runs in; empty where there is none.
    const QString& scopeUnit() const { return m_scope; }

    // The child has ended; it stays unreaped.
    bool hasExited();
    // Signals every process of the child's group, while the child is
    // unreaped. Contained: every process of its tree (SIGTERM, followed by
    // SIGCONT for those stopped, or SIGKILL), also after the child ended.
    void signalGroup(int signal);
    // Waits for the child's end and reaps it; the wait status.
    int wait();
    // Contained: SIGTERM to every process of the tree that is left, SIGKILL
    // `graceMs` later to what remains, and back once none is left (or after
    // a few seconds for a process that cannot die). Others: the group is
    // killed. After this, signals reach nothing.
    void endAll(int graceMs);
    void closeOutput();
    void closeError();

    // Reads what is there (at most `max` bytes) from a descriptor set to not
    // block: the bytes, empty at the end of the stream (`ended` set) or when
    // nothing is waiting.
    static QByteArray readSome(int fd, qsizetype max, bool* ended);

private:
    ChildProcess() = default;
    static std::unique_ptr<ChildProcess> startContained(const Options& options, int* error);
    void tellKeeper(char command);
    void endKeeper(char command);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_exitFd = -1;
    bool m_reaped = false;
    int m_status = 0;
    // A contained child: its keeper, the pipe that commands it, its scope.
    bool m_contained = false;
    pid_t m_keeper = -1;
    int m_control = -1;
    QString m_scope;
};

} // namespace qv::platform
