#include "platform/ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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
    const QByteArray program = QFile::encodeName(options.executable);
    const QByteArray folder = QFile::encodeName(options.folder.isEmpty() ? QStringLiteral("/") : options.folder);
    if (program.contains('\0') || folder.contains('\0'))
        return fail(EINVAL);

    QList<QByteArray> args{program};
    for (const QString& argument : options.arguments)
        args.append(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> env = options.environment;
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return fail(errno);
    if (!options.mergeErrors && ::pipe2(err, O_CLOEXEC) != 0) {
        const int code = errno;
        closeFd(out[0]);
        closeFd(out[1]);
        return fail(code);
    }

    SpawnSetup setup;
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

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    closeFd(out[1]);
    closeFd(err[1]);
    if (spawned != 0) {
        closeFd(out[0]);
        closeFd(err[0]);
        return fail(spawned);
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess);
    child->m_pid = pid;
    child->m_out = out[0];
    child->m_err = err[0];
    for (int fd : {child->m_out, child->m_err})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    child->m_exitFd = openPidFd(pid);
    if (error)
        *error = 0;
    return child;
}

ChildProcess::~ChildProcess()
{
    closeFd(m_out);
    closeFd(m_err);
    if (!m_reaped && m_pid > 0) {
        signalGroup(SIGKILL);
        wait();
    }
    closeFd(m_exitFd);
}

bool ChildProcess::hasExited()
{
    if (m_reaped)
        return true;
    siginfo_t info{};
    if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == m_pid;
}

void ChildProcess::signalGroup(int signal)
{
    if (!m_reaped && m_pid > 0)
        ::kill(-m_pid, signal);
}

int ChildProcess::wait()
{
    if (m_reaped)
        return m_status;
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(m_pid, &status, 0);
    while (got < 0 && errno == EINTR);
    m_reaped = true;
    m_status = got == m_pid ? status : -1;
    return m_status;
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
