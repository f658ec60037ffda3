/*
 * Runs a tool to its end within a time limit and collects what it writes to its two output pipes.
 * A single loop in run() polls the pipes and, where there is one, a descriptor for the tool's
 * exit, and works out on each round how long it may sleep until the next deadline. The deadlines
 * follow in order: SIGTERM at the limit, SIGKILL after a grace period, and, once the tool is gone,
 * a last period for pipes that are still open.
 */
#include "platform/WidgetStatusCommand.h"

#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>

namespace qv::WidgetStatusCommand {

namespace {

constexpr qsizetype chunkBytes = 32768;
constexpr qint64 termGraceMs = 400;
constexpr qint64 collectMs = 1000;

// Keeps the first `limit` bytes of a stream; reading goes on past it so the
// tool never blocks on a full pipe.
struct Capture {
    QByteArray bytes;
    bool overflow = false;
    // Cleared at the end of the stream; run() is finished only when this is false for both pipes.
    bool open = true;

    void take(const QByteArray& chunk, qint64 limit)
    {
        // With a limit of 10 and 8 bytes kept, a chunk of 5 adds 2 and sets `overflow`; a chunk of
        // exactly 2 fits and does not.
        const qint64 room = std::max<qint64>(limit - bytes.size(), 0);
        bytes.append(chunk.left(std::min<qint64>(room, chunk.size())));
        if (chunk.size() > room)
            overflow = true;
    }
};

QList<QByteArray> environmentFor(const QMap<QString, QString>& entries)
{
    // The caller's entries replace these defaults by name. A refused entry leaves the default
    // standing.
    QMap<QString, QString> merged{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                                  {QStringLiteral("LC_ALL"), QStringLiteral("C")},
                                  {QStringLiteral("LANG"), QStringLiteral("C")}};
    // A name with "=" would be split in the wrong place, and a zero character would cut the entry
    // short, so both are left out.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (!it.key().isEmpty() && !it.key().contains(QLatin1Char('=')) && !it.key().contains(QChar(0))
            && !it.value().contains(QChar(0)))
            merged.insert(it.key(), it.value());
    QList<QByteArray> out;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
        out.append(it.key().toUtf8() + '=' + it.value().toUtf8());
    return out;
}

// An exit with code 3 gives 3, an end by SIGKILL gives 9, and a wait value that is neither gives
// -1.
int statusOf(int wait)
{
    if (WIFEXITED(wait))
        return WEXITSTATUS(wait);
    if (WIFSIGNALED(wait))
        return WTERMSIG(wait);
    return -1;
}

} // namespace

Result run(const QString& executable, const QStringList& arguments, const QMap<QString, QString>& environment,
           qint64 limit, double timeout)
{
    Result result;
    limit = std::max<qint64>(limit, 0);
    int error = 0;
    auto child = platform::ChildProcess::start(
        {.executable = executable, .arguments = arguments, .environment = environmentFor(environment)}, &error);
    if (!child) {
        if (error == EACCES || error == EPERM)
            result.error = QStringLiteral("Permission denied");
        return result;
    }

    // Seconds become milliseconds, at most one day: 2.5 gives 2500. Infinity and NaN give 0, so a
    // tool still running on the first round gets SIGTERM at once.
    const qint64 limitMs = std::isfinite(timeout) ? qint64(std::clamp(timeout, 0.0, 86400.0) * 1000) : 0;
    QElapsedTimer clock;
    clock.start();
    Capture out, err;
    bool exited = false, timedOut = false, killed = false, collected = true;
    qint64 exitedAt = 0, killAt = 0;
    for (;;) {
        const qint64 now = clock.elapsed();
        if (!exited && child->hasExited()) {
            exited = true;
            exitedAt = now;
        }
        // Both conditions are needed: output can still lie in the pipes after the exit, and a tool
        // can close its pipes and run on.
        if (exited && !out.open && !err.open)
            break;
        qint64 next;
        if (!exited) {
            // With a limit of 2000 ms, SIGTERM goes out at 2000 and SIGKILL at 2400 if the tool is
            // still there; after that the loop looks again every 50 ms.
            if (!timedOut && now >= limitMs) {
                timedOut = true;
                child->signalGroup(SIGTERM);
                killAt = now + termGraceMs;
            } else if (timedOut && !killed && now >= killAt) {
                killed = true;
                child->signalGroup(SIGKILL);
            }
            next = !timedOut ? limitMs : !killed ? killAt : now + 50;
        } else {
            // The tool is gone but something it started holds a pipe open.
            if (now >= exitedAt + collectMs) {
                collected = false;
                break;
            }
            next = exitedAt + collectMs;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (out.open)
            fds[count++] = {child->outputFd(), POLLIN, 0};
        if (err.open)
            fds[count++] = {child->errorFd(), POLLIN, 0};
        const bool watchesExit = !exited && child->exitFd() >= 0;
        if (watchesExit)
            fds[count++] = {child->exitFd(), POLLIN, 0};
        qint64 wait = std::max<qint64>(next - clock.elapsed(), 0);
        // Without a descriptor for the exit, nothing wakes the poll when the tool ends, so it
        // sleeps 20 ms at most before hasExited() is asked again.
        if (!exited && !watchesExit)
            wait = std::min<qint64>(wait, 20);
        // The cap keeps the wait within an int; a longer one just takes another round. After EINTR
        // `revents` is still 0 and no pipe is read.
        if (::poll(fds, count, int(std::min<qint64>(wait, 60000))) < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // The exit descriptor matches neither pipe. Its only use is to end the poll, and the
            // top of the loop notes the exit.
            Capture* capture = fds[i].fd == child->outputFd() ? &out : fds[i].fd == child->errorFd() ? &err : nullptr;
            if (!capture)
                continue;
            bool ended = false;
            const QByteArray chunk = platform::ChildProcess::readSome(fds[i].fd, chunkBytes, &ended);
            capture->take(chunk, capture == &out ? limit : errorLimit);
            // A closed pipe leaves the polled set, or its hang-up would wake each following poll
            // at once.
            if (ended) {
                capture->open = false;
                if (capture == &out)
                    child->closeOutput();
                else
                    child->closeError();
            }
        }
    }
    if (!collected) {
        // What still holds the pipes belongs to the tool's group: it goes too.
        child->signalGroup(SIGKILL);
        child->wait();
        // What was read so far is given up, as the stream never came to its end.
        return Result{-1, {}, {}, true};
    }
    result.status = statusOf(child->wait());
    result.output = out.bytes;
    result.error = QString::fromUtf8(err.bytes);
    // A tool that went over the limit counts as incomplete even if it ended in good order on
    // SIGTERM.
    result.incomplete = timedOut || out.overflow || err.overflow;
    return result;
}

} // namespace qv::WidgetStatusCommand
