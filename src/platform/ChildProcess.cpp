#include "platform/ChildProcess.h"

#include "platform/ProcessTree.h"
#include "platform/UserScope.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace qv::platform {

namespace {

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    return -1;
}

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Everything a start prepares before it forks or spawns, so that a forked
// keeper allocates nothing.
struct SpawnPlan {
    QByteArray program;
    QByteArray folder;
    QList<QByteArray> args;
    QList<QByteArray> env;
    std::vector<char*> argv;
    std::vector<char*> envp;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    SpawnSetup setup;

    ~SpawnPlan()
    {
        for (int* fd : {&out[0], &out[1], &err[0], &err[1]})
            closeFd(*fd);
    }

    // 0, or the errno that stops the start.
    int prepare(const ChildProcess::Options& options, const QStringList& commandLine)
    {
        program = QFile::encodeName(commandLine.first());
        folder = QFile::encodeName(options.folder.isEmpty() ? QStringLiteral("/") : options.folder);
        if (program.contains('\0') || folder.contains('\0'))
            return EINVAL;
        args = {program};
        for (qsizetype i = 1; i < commandLine.size(); ++i)
            args.append(commandLine[i].toUtf8());
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        env = options.environment;
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        if (::pipe2(out, O_CLOEXEC) != 0)
            return errno;
        if (!options.mergeErrors && ::pipe2(err, O_CLOEXEC) != 0)
            return errno;

        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&setup.actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&setup.actions, options.mergeErrors ? out[1] : err[1], 2);
        posix_spawn_file_actions_addchdir_np(&setup.actions, folder.constData());
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
        // The program's own signal dispositions and mask are not the tool's.
        sigset_t defaults, none;
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
        posix_spawnattr_setsigmask(&setup.attributes, &none);
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        if (options.newSession) {
            flags |= POSIX_SPAWN_SETSID;
        } else {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&setup.attributes, 0);
        }
        posix_spawnattr_setflags(&setup.attributes, flags);
        return 0;
    }

    int spawn(pid_t* pid)
    {
        return ::posix_spawn(pid, program.constData(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    }

    // The parent's copies of the child's ends.
    void closeChildEnds()
    {
        closeFd(out[1]);
        closeFd(err[1]);
    }
};

void makeNonBlocking(int fd)
{
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// What follows runs in the keeper, a child forked from this multi-threaded
// program: system calls and the spawn prepared beforehand, nothing that
// allocates or takes a lock another thread may have held at the fork.

bool writeWhole(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Closes every descriptor the keeper inherited but 0-2 and those it keeps,
// so that it holds no other keeper's pipe nor any of the program's.
void closeInheritedBut(const int* keep, int count)
{
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        for (int fd = 3; fd < 65536; ++fd) {
            bool kept = false;
            for (int k = 0; k < count; ++k)
                kept = kept || keep[k] == fd;
            if (!kept)
                ::close(fd);
        }
        return;
    }
    int found[1024];
    int total;
    do {
        // Listing while closing would skip entries: list, then close, until none is left.
        total = 0;
        ::lseek(dir, 0, SEEK_SET);
        alignas(8) char buffer[4096];
        for (long got; total < 1024 && (got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
            for (long at = 0; at < got;) {
                const char* name = buffer + at + 19; // the d_name of a linux_dirent64
                at += *reinterpret_cast<const unsigned short*>(buffer + at + 16);
                int fd = 0;
                bool number = *name != 0;
                for (const char* c = name; *c; ++c) {
                    number = number && *c >= '0' && *c <= '9';
                    fd = fd * 10 + (*c - '0');
                }
                bool kept = !number || fd <= 2 || fd == dir;
                for (int k = 0; k < count; ++k)
                    kept = kept || keep[k] == fd;
                if (!kept && total < 1024)
                    found[total++] = fd;
            }
        }
        for (int i = 0; i < total; ++i)
            ::close(found[i]);
    } while (total > 0);
    ::close(dir);
}

constexpr int keeperCapMs = 3000;

class Keeper {
public:
    Keeper(int control, int status, int wake)
        : m_control(control)
        , m_status(status)
        , m_wake(wake)
    {
    }

    [[noreturn]] void serve(SpawnPlan& plan)
    {
        pid_t pid = -1;
        const int spawned = plan.spawn(&pid);
        plan.closeChildEnds();
        const int first = spawned == 0 ? int(pid) : -spawned;
        writeWhole(m_status, &first, sizeof first);
        if (spawned != 0)
            ::_exit(0);
        m_child = pid;
        for (;;) {
            pollfd fds[2] = {{m_control, POLLIN, 0}, {m_wake, POLLIN, 0}};
            ::poll(fds, m_wake >= 0 ? 2 : 1, m_wake >= 0 ? -1 : 50);
            drainWake();
            reap();
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char command = 0;
            const ssize_t n = ::read(m_control, &command, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 1 && command == 'T') {
                terminate();
            } else if (n == 1 && command == 'K') {
                killAll();
            } else if (n == 1 && command >= 'a' && command <= 'z') {
                // A gentle end: SIGTERM, then ('a' + tenths of a second) later SIGKILL.
                terminate();
                const long long until = monotonicMs() + (command - 'a') * 100;
                while (!reap() && monotonicMs() < until)
                    pause(int(until - monotonicMs()));
                ::_exit(killAll() ? 0 : 1);
            } else {
                // The program let go or is gone: nothing of the run outlives it.
                ::_exit(killAll() ? 0 : 1);
            }
        }
    }

private:
    void drainWake()
    {
        signalfd_siginfo info;
        while (m_wake >= 0 && ::read(m_wake, &info, sizeof info) == ssize_t(sizeof info)) {
        }
    }
    void pause(int ms)
    {
        pollfd fd{m_wake, POLLIN, 0};
        ::poll(&fd, m_wake >= 0 ? 1 : 0, ms < 1 ? 1 : ms > 20 && m_wake < 0 ? 20 : ms);
        drainWake();
    }
    // Reaps whatever has ended, the child and the orphans it left; hands the
    // child's status over. True when the keeper has no child left at all.
    bool reap()
    {
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(-1, &status, WNOHANG);
            if (got > 0) {
                if (got == m_child && !m_reported) {
                    writeWhole(m_status, &status, sizeof status);
                    m_reported = true;
                }
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && errno == ECHILD;
        }
    }
    void terminate()
    {
        if (reap())
            return; // no child, so no descendant: a subreaper's orphans stay its own
        ProcessTree::signalDescendants(::getpid(), SIGTERM);
        ProcessTree::signalDescendants(::getpid(), SIGCONT);
    }
    // Kills every descendant until none is left; false when some would not go in time.
    bool killAll()
    {
        const long long until = monotonicMs() + keeperCapMs;
        for (;;) {
            if (reap())
                return true;
            ProcessTree::signalDescendants(::getpid(), SIGKILL);
            if (reap())
                return true;
            if (monotonicMs() >= until)
                return false;
            pause(2);
        }
    }

    int m_control;
    int m_status;
    int m_wake;
    pid_t m_child = -1;
    bool m_reported = false;
};

[[noreturn]] void runKeeper(SpawnPlan& plan, int control, int status)
{
    // The program's handlers and mask are not the keeper's. It does not
    // stop or end on the signals of a terminal or a group: only its pipe
    // (or SIGKILL) ends it.
    struct sigaction plain{};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            ::sigaction(s, &plain, nullptr);
    struct sigaction ignored = plain;
    ignored.sa_handler = SIG_IGN;
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2})
        ::sigaction(s, &ignored, nullptr);
    sigset_t children;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    ::sigprocmask(SIG_SETMASK, &children, nullptr);
    const int wake = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);
    ::setpgid(0, 0);
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) {
        const int refused = -EPERM;
        writeWhole(status, &refused, sizeof refused);
        ::_exit(1);
    }
    const int keep[] = {control, status, wake, plan.out[1], plan.err[1]};
    closeInheritedBut(keep, int(sizeof keep / sizeof keep[0]));
    Keeper(control, status, wake).serve(plan);
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const Options& options, int* error)
{
    const auto fail = [error](int code) {
        if (error)
            *error = code;
        return std::unique_ptr<ChildProcess>();
    };
    if (!options.executable.startsWith(QLatin1Char('/')))
        return fail(EINVAL);
    if (options.contained)
        return startContained(options, error);

    SpawnPlan plan;
    if (const int code = plan.prepare(options, QStringList{options.executable} + options.arguments))
        return fail(code);
    pid_t pid = -1;
    const int spawned = plan.spawn(&pid);
    plan.closeChildEnds();
    if (spawned != 0)
        return fail(spawned);
    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->m_pid = pid;
    std::swap(child->m_out, plan.out[0]);
    std::swap(child->m_err, plan.err[0]);
    makeNonBlocking(child->m_out);
    makeNonBlocking(child->m_err);
    child->m_exitFd = openPidFd(pid);
    if (error)
        *error = 0;
    return child;
}

std::unique_ptr<ChildProcess> ChildProcess::startContained(const Options& options, int* error)
{
    const auto fail = [error](int code) {
        if (error)
            *error = code;
        return std::unique_ptr<ChildProcess>();
    };
    QString scope;
    QStringList commandLine = QStringList{options.executable} + options.arguments;
    if (UserScope::available()) {
        // systemd-run would start anything at all: what cannot start here is refused here.
        const QFileInfo file(options.executable);
        if (!file.exists())
            return fail(ENOENT);
        if (!file.isFile() || !file.isExecutable())
            return fail(EACCES);
        scope = UserScope::newUnit();
        commandLine = UserScope::wrapped(scope, options.executable, options.arguments);
    }
    SpawnPlan plan;
    if (const int code = plan.prepare(options, commandLine))
        return fail(code);
    int control[2] = {-1, -1}, status[2] = {-1, -1};
    // The commands go over a socket, so that one to a keeper already gone raises no SIGPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0 || ::pipe2(status, O_CLOEXEC) != 0) {
        const int code = errno;
        for (int* fd : {&control[0], &control[1], &status[0], &status[1]})
            closeFd(*fd);
        return fail(code);
    }
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        ::close(control[1]);
        ::close(status[0]);
        runKeeper(plan, control[0], status[1]);
    }
    const int forkError = errno;
    closeFd(control[0]);
    closeFd(status[1]);
    plan.closeChildEnds();
    if (keeper < 0) {
        closeFd(control[1]);
        closeFd(status[0]);
        return fail(forkError);
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->m_contained = true;
    child->m_keeper = keeper;
    child->m_control = control[1];
    child->m_exitFd = status[0];
    child->m_scope = scope;
    int first = 0;
    ssize_t got;
    do
        got = ::read(child->m_exitFd, &first, sizeof first);
    while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof first) || first <= 0) {
        child->m_reaped = true; // nothing ran: the keeper ends at once
        child->endKeeper('K');
        closeFd(child->m_exitFd);
        return fail(got == ssize_t(sizeof first) && first < 0 ? -first : ECHILD);
    }
    child->m_pid = pid_t(first);
    std::swap(child->m_out, plan.out[0]);
    std::swap(child->m_err, plan.err[0]);
    makeNonBlocking(child->m_out);
    makeNonBlocking(child->m_err);
    makeNonBlocking(child->m_exitFd);
    if (error)
        *error = 0;
    return child;
}

ChildProcess::~ChildProcess()
{
    closeFd(m_out);
    closeFd(m_err);
    if (m_contained) {
        endKeeper('K');
    } else if (!m_reaped && m_pid > 0) {
        signalGroup(SIGKILL);
        wait();
    }
    closeFd(m_exitFd);
}

void ChildProcess::tellKeeper(char command)
{
    if (m_control < 0)
        return;
    while (::send(m_control, &command, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

void ChildProcess::endKeeper(char command)
{
    if (m_keeper <= 0)
        return;
    tellKeeper(command);
    closeFd(m_control);
    int status = 0;
    while (::waitpid(m_keeper, &status, 0) < 0 && errno == EINTR) {
    }
    m_keeper = -1;
    // A keeper that was killed or gave up may have left some behind: the scope holds them.
    if (!m_scope.isEmpty())
        UserScope::kill(m_scope);
}

bool ChildProcess::hasExited()
{
    if (m_reaped)
        return true;
    if (m_contained) {
        // The keeper hands the child's status over, or closes the pipe when it is gone.
        int status = 0;
        const ssize_t got = ::read(m_exitFd, &status, sizeof status);
        if (got == ssize_t(sizeof status) || got == 0) {
            m_reaped = true;
            m_status = got == 0 ? -1 : status;
            return true;
        }
        return false;
    }
    siginfo_t info{};
    if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == m_pid;
}

void ChildProcess::signalGroup(int signal)
{
    if (m_contained) {
        tellKeeper(signal == SIGKILL ? 'K' : 'T');
        return;
    }
    if (!m_reaped && m_pid > 0)
        ::kill(-m_pid, signal);
}

int ChildProcess::wait()
{
    if (m_reaped)
        return m_status;
    if (m_contained) {
        pollfd fd{m_exitFd, POLLIN, 0};
        while (!hasExited())
            ::poll(&fd, 1, -1);
        return m_status;
    }
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(m_pid, &status, 0);
    while (got < 0 && errno == EINTR);
    m_reaped = true;
    m_status = got == m_pid ? status : -1;
    return m_status;
}

void ChildProcess::endAll(int graceMs)
{
    if (m_contained) {
        endKeeper(char('a' + std::clamp(graceMs / 100, 0, 25)));
        return;
    }
    signalGroup(SIGKILL);
}

void ChildProcess::closeOutput()
{
    closeFd(m_out);
}

void ChildProcess::closeError()
{
    closeFd(m_err);
}

QByteArray ChildProcess::readSome(int fd, qsizetype max, bool* ended)
{
    if (ended)
        *ended = false;
    QByteArray chunk(max, Qt::Uninitialized);
    ssize_t n;
    do
        n = ::read(fd, chunk.data(), size_t(max));
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        chunk.truncate(n);
        return chunk;
    }
    // End of the stream, or a read error: either ends this stream.
    if (ended)
        *ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    return {};
}

} // namespace qv::platform
