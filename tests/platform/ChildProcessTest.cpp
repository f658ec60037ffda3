#include "platform/ChildProcess.h"
#include "support/ProcessScan.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace qv;
using platform::ChildProcess;

namespace {

QList<QByteArray> ownEnvironment()
{
    QList<QByteArray> out;
    for (char** e = environ; e && *e; ++e)
        out << QByteArray(*e);
    return out;
}

// The keeper alone, as on a machine without systemd's user manager (this
// one has none: `systemctl --user` finds no bus), also where one answers.
std::unique_ptr<ChildProcess> startShell(const QByteArray& script, int* error = nullptr)
{
    qputenv("QVX_NO_USER_SCOPE", "1");
    return ChildProcess::start({.executable = QStringLiteral("/bin/sh"),
                                .arguments = {QStringLiteral("-c"), QString::fromUtf8(script)},
                                .environment = ownEnvironment(),
                                .mergeErrors = true,
                                .newSession = true,
                                .contained = true},
                               error);
}

// Reads the child's output until it holds `text` or `ms` passed.
bool readUntil(ChildProcess& child, const QByteArray& text, int ms = 5000)
{
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    while (!seen.contains(text) && clock.elapsed() < ms) {
        pollfd fd{child.outputFd(), POLLIN, 0};
        ::poll(&fd, 1, 50);
        bool ended = false;
        seen += ChildProcess::readSome(child.outputFd(), 4096, &ended);
        if (ended)
            break;
    }
    return seen.contains(text);
}

// Every way a run's processes leave the shell's own tree and session:
// a job-control subshell that ends at once (its job is orphaned in a group
// of its own), setsid in the background, setsid's own double fork, nohup,
// a plain background job; the shell itself waits in the foreground.
struct EscapingRun {
    QList<QByteArray> seconds;
    QByteArray script;
    EscapingRun()
    {
        for (int base : {771, 772, 773, 774, 775})
            seconds << test::uniqueSeconds(base);
        script = "(set -m; sleep " + seconds[0] + " >/dev/null 2>&1 &); setsid sleep " + seconds[1]
                 + " >/dev/null 2>&1 & setsid -f sleep " + seconds[2] + " >/dev/null 2>&1; nohup sleep " + seconds[3]
                 + " >/dev/null 2>&1 & sleep " + seconds[4] + " & echo started; sleep 100";
    }
    // Every sleep but the one that has to fork away first is there.
    bool allStarted() const
    {
        return test::waitUntil(
            [&] {
                for (const QByteArray& s : seconds)
                    if (test::runningWithArgument(s).isEmpty())
                        return false;
                return true;
            },
            5000);
    }
    QList<pid_t> survivors() const
    {
        QList<pid_t> out;
        for (const QByteArray& s : seconds)
            out += test::runningWithArgument(s);
        return out;
    }
    bool allGone(int ms = 3000) const
    {
        return test::waitUntil([&] { return survivors().isEmpty(); }, ms);
    }
};

// What this test program still has as children: keepers not reaped, zombies.
QList<pid_t> leftChildren()
{
    QList<pid_t> out;
    for (const test::ScannedProcess& p : test::childrenOf(::getpid()))
        out << p.pid;
    return out;
}

} // namespace

TEST(ChildProcess, AContainedRunEndsWholeWhereverItsProcessesWent)
{
    // endAll, a kill of the tree, and the end of the handle each end everything.
    for (const char* how : {"endAll", "kill", "destroyed"}) {
        EscapingRun run;
        auto child = startShell(run.script);
        ASSERT_TRUE(child) << how;
        EXPECT_EQ(child->scopeUnit(), QString());
        ASSERT_TRUE(readUntil(*child, "started")) << how;
        ASSERT_TRUE(run.allStarted()) << how;
        EXPECT_FALSE(child->hasExited()) << how;
        const pid_t shell = child->pid();
        if (QByteArray(how) == "endAll") {
            child->endAll(400);
            EXPECT_TRUE(run.survivors().isEmpty()) << how; // gone when endAll returns
            EXPECT_TRUE(child->hasExited()) << how;
            EXPECT_TRUE(WIFSIGNALED(child->wait()) && WTERMSIG(child->wait()) == SIGTERM) << how;
        } else if (QByteArray(how) == "kill") {
            child->signalGroup(SIGKILL);
            EXPECT_TRUE(run.allGone()) << how;
            EXPECT_TRUE(WIFSIGNALED(child->wait())) << how;
        }
        child.reset();
        EXPECT_EQ(run.survivors(), QList<pid_t>()) << how;
        EXPECT_FALSE(test::waitUntil([&] { return ::kill(shell, 0) == 0; }, 50)) << how;
        // The keeper is reaped and adopted nobody here: this program has no child left.
        EXPECT_EQ(leftChildren(), QList<pid_t>()) << how;
    }
}

// The program that ran it goes away, even by SIGKILL, which no handler sees:
// the keeper notices its pipe close and ends the run.
TEST(ChildProcess, AContainedRunEndsWithTheProgramThatStartedIt)
{
    for (int signal : {SIGTERM, SIGKILL}) {
        EscapingRun run;
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_CONTAINED_PEER_SCRIPT"), QString::fromUtf8(run.script));
        peer.setProcessEnvironment(env);
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildProcessPeer.*")});
        ASSERT_TRUE(test::waitUntil(
            [&] {
                peer.waitForReadyRead(20);
                return peer.peek(1 << 20).contains("run started");
            },
            10000))
            << signal;
        ASSERT_TRUE(run.allStarted()) << signal;
        ::kill(pid_t(peer.processId()), signal);
        ASSERT_TRUE(peer.waitForFinished(3000));
        EXPECT_TRUE(run.allGone()) << "left after signal " << signal << ": " << run.survivors().size();
    }
}

// Not a test of its own: the program a test above starts and then ends.
TEST(ChildProcessPeer, HoldsARunUntilItIsEnded)
{
    const QByteArray script = qgetenv("QV_CONTAINED_PEER_SCRIPT");
    if (script.isEmpty())
        return;
    auto child = startShell(script);
    ASSERT_TRUE(child);
    ASSERT_TRUE(readUntil(*child, "started"));
    ::write(1, "run started\n", 12);
    ::sleep(30);
}

TEST(ChildProcess, AContainedRunReportsItsStatusAndWhatCannotStart)
{
    const struct {
        QByteArray script;
        bool exited;
        int code; // the exit code, or the signal
    } cases[] = {
        {"exit 3", true, 3},
        {"true", true, 0},
        {"kill -9 $$", false, SIGKILL},
    };
    for (const auto& c : cases) {
        auto child = startShell(c.script);
        ASSERT_TRUE(child) << c.script.constData();
        pollfd fd{child->exitFd(), POLLIN, 0};
        EXPECT_EQ(::poll(&fd, 1, 5000), 1) << c.script.constData(); // readable once it ended
        EXPECT_TRUE(child->hasExited());
        const int status = child->wait();
        if (c.exited)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code) << c.script.constData();
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.code) << c.script.constData();
    }

    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    const struct {
        QString executable;
        int error;
    } refused[] = {
        {dir.filePath(QStringLiteral("missing")), ENOENT},
        {plain.fileName(), EACCES},
        {QStringLiteral("sh"), EINVAL},
    };
    for (const auto& r : refused) {
        int error = 0;
        EXPECT_FALSE(ChildProcess::start({.executable = r.executable, .arguments = {}, .environment = ownEnvironment(), .contained = true}, &error));
        EXPECT_EQ(error, r.error) << qPrintable(r.executable);
    }
    EXPECT_EQ(leftChildren(), QList<pid_t>());
}

// What the run left behind when it ended by itself goes at endAll; one that
// ignores SIGTERM is killed after the grace time.
TEST(ChildProcess, WhatARunLeftBehindEndsWithIt)
{
    const QByteArray calm = test::uniqueSeconds(600), stubborn = test::uniqueSeconds(601);
    auto child = startShell("sleep " + calm + " >/dev/null 2>&1 & (trap '' TERM; exec sleep " + stubborn
                            + ") >/dev/null 2>&1 & echo hi");
    ASSERT_TRUE(child);
    ASSERT_TRUE(readUntil(*child, "hi"));
    EXPECT_TRUE(WIFEXITED(child->wait()));
    ASSERT_TRUE(test::waitUntil([&] { return !test::runningWithArgument(stubborn).isEmpty(); }));
    ASSERT_FALSE(test::runningWithArgument(calm).isEmpty());
    child->endAll(200);
    EXPECT_EQ(test::runningWithArgument(calm), QList<pid_t>());
    EXPECT_EQ(test::runningWithArgument(stubborn), QList<pid_t>());
    child.reset();
    EXPECT_EQ(leftChildren(), QList<pid_t>());
}
