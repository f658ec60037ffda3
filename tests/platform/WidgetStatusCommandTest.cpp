#include "platform/WidgetStatusCommand.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

using namespace qv;

namespace {

QString script(const QTemporaryDir& dir, const char* name, const QByteArray& body, bool executable = true)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// A process that still runs; one that ended but waits for its reaper (its
// parent died first) counts as gone.
bool processAlive(const QByteArray& pid)
{
    if (pid.trimmed().isEmpty())
        return false;
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed()) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) != "Z";
}

} // namespace

TEST(WidgetStatusCommand, RunsWithItsOwnEnvironmentFolderAndDescriptors)
{
    QTemporaryDir dir;
    const auto echo = WidgetStatusCommand::run(
        script(dir, "echo", "pwd; echo \"$LC_ALL $HOME $1|$2\"; printf 'bad \\377' >&2; exit 3"),
        {QStringLiteral("a b"), QStringLiteral("$(touch x); rm -rf ~")}, {}, 1024, 7);
    EXPECT_EQ(echo.status, 3);
    EXPECT_EQ(echo.output, QByteArray("/\nC  a b|$(touch x); rm -rf ~\n"));
    EXPECT_EQ(echo.error, QStringLiteral("bad \ufffd"));
    EXPECT_FALSE(echo.incomplete);

    // Exactly the three variables; a caller's PATH replaces the base one.
    const auto env = WidgetStatusCommand::run(QStringLiteral("/usr/bin/env"), {}, {}, 1024, 7);
    EXPECT_EQ(env.output, QByteArray("LANG=C\nLC_ALL=C\nPATH=/usr/bin:/bin\n"));
    const auto own = WidgetStatusCommand::run(QStringLiteral("/usr/bin/env"), {},
                                              {{QStringLiteral("PATH"), QStringLiteral("/opt")}, {QStringLiteral("GIT_DIR"), QStringLiteral("/g")}},
                                              1024, 7);
    EXPECT_EQ(own.output, QByteArray("GIT_DIR=/g\nLANG=C\nLC_ALL=C\nPATH=/opt\n"));

    // A descriptor of the program left open across exec does not reach the
    // tool (ls itself holds 3 for the folder it lists); the tool leads its own group.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    const auto fds = WidgetStatusCommand::run(QStringLiteral("/bin/ls"), {QStringLiteral("/proc/self/fd")}, {}, 1024, 7);
    ::close(leaked);
    EXPECT_EQ(fds.output, QByteArray("0\n1\n2\n3\n"));
    const auto group = WidgetStatusCommand::run(
        script(dir, "group", "read -r pid comm state ppid pgrp rest </proc/$$/stat; [ \"$pid\" = \"$pgrp\" ] && echo leader"),
        {}, {}, 1024, 7);
    EXPECT_EQ(group.output, QByteArray("leader\n"));
}

TEST(WidgetStatusCommand, CutsEachStreamAtItsLimit)
{
    QTemporaryDir dir;
    const auto flood = WidgetStatusCommand::run(script(dir, "flood", "head -c 2000000 /dev/zero; exit 4"), {}, {}, 1048576, 7);
    EXPECT_EQ(flood.status, 4);
    EXPECT_EQ(flood.output.size(), 1048576);
    EXPECT_TRUE(flood.incomplete);

    const auto none = WidgetStatusCommand::run(script(dir, "one", "printf x"), {}, {}, 0, 7);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.output.isEmpty());
    EXPECT_TRUE(none.incomplete);
    const auto silent = WidgetStatusCommand::run(script(dir, "silent", "exit 0"), {}, {}, 0, 7);
    EXPECT_FALSE(silent.incomplete);

    // Standard error: the first 32 KiB, a sequence cut in two repaired.
    const auto errors = WidgetStatusCommand::run(
        script(dir, "errors", "head -c 32767 /dev/zero | tr '\\0' a >&2; printf '\\303\\251 and more' >&2"), {}, {}, 1024, 7);
    EXPECT_TRUE(errors.incomplete);
    EXPECT_EQ(errors.error.size(), 32768);
    EXPECT_EQ(errors.error.back(), QChar(0xFFFD));
}

TEST(WidgetStatusCommand, StopsTheGroupAtTheTimeLimit)
{
    QTemporaryDir dir;
    // A tool that ignores SIGTERM goes with SIGKILL 0.4 s after its time ran out,
    // and so does the child it started.
    QElapsedTimer clock;
    clock.start();
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    const auto hung = WidgetStatusCommand::run(
        script(dir, "hung", "trap '' TERM; sh -c \"trap '' TERM; exec sleep 30\" & echo $! >" + pidFile.toUtf8()
                                + "; echo started; wait"),
        {}, {}, 1024, 0.3);
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(hung.incomplete);
    EXPECT_EQ(hung.status, 9);
    EXPECT_EQ(hung.output, QByteArray("started\n"));
    EXPECT_GE(took, 650);
    EXPECT_LT(took, 2500);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray childPid = pid.readAll();
    // Killed is not yet gone: the child dies once the kernel schedules it.
    EXPECT_TRUE(test::waitUntil([&] { return !processAlive(childPid); }, 2000));

    // One that ends within the grace keeps its status and output, still incomplete.
    const auto polite = WidgetStatusCommand::run(script(dir, "polite", "trap 'echo bye; exit 7' TERM; echo hi; sleep 30 & wait"),
                                                 {}, {}, 1024, 0.3);
    EXPECT_EQ(polite.status, 7);
    EXPECT_EQ(polite.output, QByteArray("hi\nbye\n"));
    EXPECT_TRUE(polite.incomplete);
}

// A background job that keeps standard output open: the answer is given up
// one second after the tool ended, and the job is stopped with it.
TEST(WidgetStatusCommand, GivesUpOnPipesHeldAfterTheToolEnded)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("job.pid"));
    QElapsedTimer clock;
    clock.start();
    const auto held = WidgetStatusCommand::run(script(dir, "held", "sleep 5 & echo $! >" + pidFile.toUtf8() + "; echo out; exit 0"),
                                               {}, {}, 1024, 7);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(held, (WidgetStatusCommand::Result{-1, {}, {}, true}));
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 2500);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray jobPid = pid.readAll();
    // Well before the job's own five seconds are over.
    EXPECT_TRUE(test::waitUntil([&] { return !processAlive(jobPid); }, 2000));
}

TEST(WidgetStatusCommand, RefusedStarts)
{
    QTemporaryDir dir;
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {script(dir, "plain", "echo hi", false), QStringLiteral("Permission denied")},
        {dir.path(), QStringLiteral("Permission denied")}, // a folder
        {dir.filePath(QStringLiteral("none")), QString()},
        {QStringLiteral("sh"), QString()}, // relative: no search path
        {QStringLiteral("bin/sh"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        const auto r = WidgetStatusCommand::run(c.path, {QStringLiteral("-c"), QStringLiteral("echo ran")}, {}, 1024, 7);
        EXPECT_EQ(r, (WidgetStatusCommand::Result{-1, {}, c.error, false})) << qPrintable(c.path);
    }
}
