/*
 * Runs real shells through TerminalSession and checks what is left behind: the transcript, the
 * history, the folder and the processes. The parameterised tests share a fixture that gives each
 * one a temporary home and a session, starts commands and spins the event loop until they end.
 * Whether a run really ended is judged from outside, by searching /proc for processes of its
 * session or for sleeps with unusual durations. The last two tests need no session: they check how
 * a shell is chosen and how raw output is cleaned.
 */
#include "services/terminal/TerminalOutput.h"
#include "services/terminal/TerminalSession.h"
#include "services/terminal/TerminalShell.h"
#include "support/ProcessScan.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace qv;

namespace {

// A temporary home for the shells (their login files) and the session, with
// real bash or dash as the shell.
class TerminalSessionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // A missing shell fails the test and does not skip it, so bash and dash both have to be
        // installed.
        ASSERT_TRUE(QFileInfo(QString::fromLatin1(GetParam())).isExecutable()) << GetParam() << " is not installed";
        m_oldHome = qgetenv("HOME");
        // The temporary path may contain symbolic links. The tests compare it with folders the
        // shell reports, so it is resolved once here.
        home = QDir(m_dir.path()).canonicalPath();
        // Set before the session exists, so that ~ and the login files belong to the temporary
        // home and not to the person running the tests.
        qputenv("HOME", home.toLocal8Bit());
        session = std::make_unique<TerminalSession>(TerminalSession::Setup{QString::fromLatin1(GetParam()), home});
    }
    void TearDown() override
    {
        // The session goes first, which ends a command still running while its HOME is in place.
        session.reset();
        qputenv("HOME", m_oldHome);
    }

    // Runs one command to its end; false when it did not end within `waitMs`.
    bool run(const QString& command, bool record = true, double timeout = 20, int waitMs = 10000)
    {
        // With the defaults the test gives up after 10 seconds, well before the session's own
        // limit of 20. A command that hangs is therefore reported as not ended and not as stopped
        // by the limit.
        session->run(command, record, timeout);
        return settle(waitMs);
    }
    bool settle(int waitMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (session->running() && clock.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !session->running();
    }
    // Needs at least one entry. While a command runs this is its entry, with the output received
    // so far.
    const TerminalSession::Entry& last() const { return session->entries().last(); }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QString home;
    std::unique_ptr<TerminalSession> session;
};

// Processes of the session the shell with this process id led, still running.
QStringList survivorsOfSession(const QString& leader)
{
    // The shell leads its own session, so its process id is also the session id of the jobs it
    // started, unless they moved to another session. Those are found by their arguments in a later
    // test.
    QStringList alive;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can end between the listing and this open; it is then simply no survivor.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name stands in parentheses and may itself contain spaces or a closing
        // parenthesis, so the split starts after the last one. "42 (a b) S 1 42 42" leaves S, 1,
        // 42, 42, with the session at index 3. State Z is a process that has ended and only waits
        // to be reaped, so it does not count as alive.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // state ppid pgrp session …
        if (fields.size() > 3 && fields[0] != "Z" && fields[3] == leader.toLatin1())
            alive << pid;
    }
    return alive;
}

} // namespace

// Each TEST_P below runs once with bash and once with dash, so its commands have to keep to what
// both understand.
INSTANTIATE_TEST_SUITE_P(Shells, TerminalSessionTest, ::testing::Values("/bin/bash", "/bin/dash"));

TEST_P(TerminalSessionTest, CarriesTheFolderOverAndAdoptsOnlyWhatTheShellReported)
{
    // The steps depend on one another: each command starts in the folder the session kept from the
    // one before.
    QDir(home).mkpath(QStringLiteral("work/sub"));
    ASSERT_TRUE(run(QStringLiteral("  cd work/sub  ")));
    // The entry holds the command without the spaces around it.
    EXPECT_EQ(last().command, QStringLiteral("cd work/sub"));
    EXPECT_FALSE(last().failed);
    EXPECT_EQ(session->folder(), home + QStringLiteral("/work/sub"));
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~/work/sub"));
    ASSERT_TRUE(run(QStringLiteral("pwd")));
    // Each command gets a new shell, so a matching pwd shows that the session carried the folder
    // over.
    EXPECT_EQ(last().output, home + QStringLiteral("/work/sub"));
    EXPECT_EQ(last().folder, QStringLiteral("~/work/sub"));

    ASSERT_TRUE(run(QStringLiteral("cd /missing-folder")));
    EXPECT_TRUE(last().failed);
    EXPECT_TRUE(last().output.contains(QStringLiteral("missing-folder")));
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~/work/sub"));

    // The shell ends before its trailer: nothing is adopted.
    ASSERT_TRUE(run(QStringLiteral("cd /usr; exit 3")));
    EXPECT_TRUE(last().failed);
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~/work/sub"));
    // Printed text cannot pose as the folder: the marker is new for every run.
    ASSERT_TRUE(run(QStringLiteral("printf '\\n__QVN_PWD__/etc'; kill -9 $$")));
    EXPECT_TRUE(last().failed);
    // The imitation is kept as ordinary output, neither swallowed nor obeyed. Killing the shell
    // makes it the last thing printed, the place where a real report would stand.
    EXPECT_TRUE(last().output.contains(QStringLiteral("__QVN_PWD__/etc")));
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~/work/sub"));

    // The failed runs before have not blocked the folder: the next good cd is adopted again.
    ASSERT_TRUE(run(QStringLiteral("cd ~")));
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~"));
    ASSERT_TRUE(run(QStringLiteral("cd /")));
    EXPECT_EQ(session->shortFolder(), QStringLiteral("/"));
}

TEST_P(TerminalSessionTest, AFolderDeletedSinceFallsBackHomeAndSaysSo)
{
    QDir(home).mkpath(QStringLiteral("gone"));
    ASSERT_TRUE(run(QStringLiteral("cd gone")));
    // Removed behind the session's back, so the next command has no folder to start in.
    ASSERT_TRUE(QDir(home).rmdir(QStringLiteral("gone")));
    ASSERT_TRUE(run(QStringLiteral("pwd")));
    EXPECT_FALSE(last().failed);
    EXPECT_EQ(last().folder, QStringLiteral("~"));
    // The notice comes before the command's own output, and the run still counts as a success.
    EXPECT_EQ(last().output, QStringLiteral("~/gone is gone; this ran in your home folder.\n") + home);
    EXPECT_EQ(session->shortFolder(), QStringLiteral("~"));
}

TEST_P(TerminalSessionTest, OutputArrivesCleanDecodedAndCapped)
{
    // Colours, a title ended by BEL and a character set switch vanish, CR LF becomes one line
    // feed, and the final line feed is cut.
    ASSERT_TRUE(run(QStringLiteral("printf '\\033[1;31mred\\033[0m\\r\\n\\033]0;title\\007ok\\033(B\\n'")));
    EXPECT_EQ(last().output, QStringLiteral("red\nok"));
    // Control characters are dropped, not drawn as boxes; tabs stay.
    ASSERT_TRUE(run(QStringLiteral("printf 'a\\377b\\000c\\007\\td\\b\\033'")));
    // Byte 377 octal is never valid UTF-8 and turns into U+FFFD; NUL, BEL, backspace and the lone
    // ESC disappear.
    EXPECT_EQ(last().output, QStringLiteral("a\ufffdbc\td"));

    QElapsedTimer clock;
    clock.start();
    // Far more than the cap. The command has to finish quickly and without failing although most
    // of its output is thrown away.
    ASSERT_TRUE(run(QStringLiteral("yes | head -c 500000")));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(last().failed);
    EXPECT_GE(last().output.size(), TerminalSession::outputCap - 2);
    // The size may pass the cap by some margin but must not grow with what the command prints.
    EXPECT_LT(last().output.size(), TerminalSession::outputCap + 20000);
    // One line of a megabyte.
    ASSERT_TRUE(run(QStringLiteral("head -c 1000000 /dev/zero | tr '\\0' x")));
    // Without a single line break, so a cap that only cut at line ends would not hold here.
    EXPECT_LT(last().output.size(), TerminalSession::outputCap + 20000);

    // Whole lines are compared, so TERM=dumber would not pass as TERM=dumb.
    ASSERT_TRUE(run(QStringLiteral("env")));
    for (const char* line : {"TERM=dumb", "NO_COLOR=1", "PAGER=cat", "GIT_PAGER=cat"})
        EXPECT_TRUE(last().output.split(QLatin1Char('\n')).contains(QString::fromLatin1(line))) << line;
    // No input: cat ends at once.
    clock.restart();
    ASSERT_TRUE(run(QStringLiteral("cat")));
    // With its input left open, cat would wait until the limit of 20 seconds.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(last().failed);
    EXPECT_EQ(last().output, QString());
}

TEST_P(TerminalSessionTest, HistoryTranscriptClearAndMonitorRuns)
{
    // A blank command starts nothing and is not recorded.
    session->run(QStringLiteral("   "), true);
    EXPECT_FALSE(session->running());
    EXPECT_TRUE(session->history().isEmpty());

    // Long enough for the next call to meet a busy session.
    session->run(QStringLiteral("sleep 0.3"), true);
    session->run(QStringLiteral("echo dropped"), true); // busy: dropped, not recorded
    ASSERT_TRUE(settle());
    ASSERT_TRUE(run(QStringLiteral("echo same")));
    ASSERT_TRUE(run(QStringLiteral("echo same")));
    // The repeated command is stored once in a row in the history, while the transcript keeps both
    // runs: sleep and twice echo make three entries.
    EXPECT_EQ(session->history(), (QStringList{"sleep 0.3", "echo same"}));
    EXPECT_EQ(session->entries().size(), 3);

    ASSERT_TRUE(run(QStringLiteral("Clear"))); // an ordinary command
    // Only the lower-case word is handled by the session; this one goes to the shell, which knows
    // no such command.
    EXPECT_TRUE(last().failed);
    session->run(QStringLiteral("clear"), true);
    // No shell is started for it: the transcript is empty as soon as run returns, but the word
    // still enters the history.
    EXPECT_FALSE(session->running());
    EXPECT_TRUE(session->entries().isEmpty());
    EXPECT_EQ(session->history().last(), QStringLiteral("clear"));

    // The history holds four commands by now, so 101 more make 105. It starts at ": 1" afterwards,
    // which leaves the newest 100; the transcript starts at ": 41", which leaves 60. Both drop
    // from the front.
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(run(QStringLiteral(": %1").arg(i)));
    EXPECT_EQ(session->history().size(), TerminalSession::maxHistory);
    EXPECT_EQ(session->history().first(), QStringLiteral(": 1"));
    EXPECT_EQ(session->entries().size(), TerminalSession::maxEntries);
    EXPECT_EQ(session->entries().first().command, QStringLiteral(": 41"));

    // A monitor run replaces the transcript and leaves the history alone.
    const QStringList history = session->history();
    ASSERT_TRUE(run(QStringLiteral("echo watched"), false));
    ASSERT_EQ(session->entries().size(), 1);
    EXPECT_EQ(last().output, QStringLiteral("watched"));
    EXPECT_EQ(session->history(), history);
}

// At the time limit every process of the command's session ends, also those
// that left the shell's way (background jobs, nohup), and reading stops.
TEST_P(TerminalSessionTest, TheTimeLimitEndsEveryProcessOfTheRun)
{
    // A plain command, a pipeline, a job orphaned by its subshell and one that ignores the hangup
    // signal.
    const QStringList commands{"sleep 30", "sleep 30 | cat", "(sleep 30 &)", "nohup sleep 30 &"};
    // The four runs go side by side, so their limits of one second pass together and the whole
    // test can be held under three seconds.
    std::vector<std::unique_ptr<TerminalSession>> runs;
    QElapsedTimer clock;
    clock.start();
    for (const QString& command : commands) {
        runs.push_back(std::make_unique<TerminalSession>(TerminalSession::Setup{QString::fromLatin1(GetParam()), home}));
        // The shell prints its process id first, which later serves as the session id to search
        // for.
        runs.back()->run(QStringLiteral("echo $$; ") + command, true, 1);
    }
    const auto anyRunning = [&] {
        for (const auto& r : runs)
            if (r->running())
                return true;
        return false;
    };
    while (anyRunning() && clock.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LT(clock.elapsed(), 3000);
    // Gives the ended processes a moment to disappear from /proc.
    QThread::msleep(50);
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString& command = commands[qsizetype(i)];
        ASSERT_FALSE(runs[i]->running()) << qPrintable(command);
        const TerminalSession::Entry& entry = runs[i]->entries().last();
        EXPECT_TRUE(entry.failed) << qPrintable(command);
        // The first line is the shell's process id, the last one the session's own notice.
        const QStringList lines = entry.output.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.last(), QStringLiteral("Stopped after 1 seconds. The widget is for short commands.")) << qPrintable(command);
        EXPECT_EQ(survivorsOfSession(lines.first()), QStringList()) << qPrintable(command);
    }
}

TEST_P(TerminalSessionTest, StopAndAGoneSessionEndTheRun)
{
    session->run(QStringLiteral("echo $$; sleep 30"), true);
    QElapsedTimer clock;
    clock.start();
    // The id has to arrive before the stop, or there would be nothing to search for. It can be
    // read from the running entry because output is added as it comes.
    while (session->entries().last().output.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString leader = last().output.trimmed();
    clock.restart();
    session->stop();
    ASSERT_TRUE(settle(3000));
    // Far below the 30 seconds of the sleep, so it was the stop that ended the run.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(last().failed);
    EXPECT_EQ(survivorsOfSession(leader), QStringList());

    // A session destroyed while its command runs ends that command too.
    const QString pidFile = home + QStringLiteral("/pid");
    session->run(QStringLiteral("echo $$ > ") + pidFile + QStringLiteral("; sleep 30"), true);
    clock.restart();
    // The entries vanish with the session, so the id is passed through a file. The shell creates
    // that file before it writes to it, hence the short wait after the loop.
    while (!QFile::exists(pidFile) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(50);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString gone = QString::fromLatin1(file.readAll().trimmed());
    session.reset();
    // Sleeps without running the event loop: the processes must end without any help from it once
    // the session is gone.
    QThread::msleep(200);
    EXPECT_EQ(survivorsOfSession(gone), QStringList());
}

// Processes that left the shell's session or were orphaned at once (a
// job-control subshell's job, setsid) end at the time limit, at Stop and
// when the session goes (as at quit), as a plain background job does.
TEST_P(TerminalSessionTest, EveryEndOfARunEndsWhatMovedAwayFromTheShell)
{
    for (const char* how : {"limit", "stop", "session gone"}) {
        // The durations serve as marks: a sleep can be found by its argument wherever it has moved
        // to, which a search by session could not do.
        QList<QByteArray> seconds;
        for (int base : {771, 772, 773})
            seconds << test::uniqueSeconds(base);
        // The first sleep is a job of a subshell with job control, the second is put in a session
        // of its own by setsid, the third is a plain background job. The final sleep keeps the
        // shell busy, so the run can only end from outside.
        const QString command = QString::fromLatin1("(set -m; sleep " + seconds[0] + " >/dev/null 2>&1 &); setsid sleep "
                                                    + seconds[1] + " >/dev/null 2>&1 & sleep " + seconds[2]
                                                    + " & echo started; sleep 100");
        const auto survivors = [&] {
            QList<pid_t> out;
            for (const QByteArray& s : seconds)
                out += test::runningWithArgument(s);
            return out;
        };
        const bool byLimit = QByteArray(how) == "limit";
        // Only the first round may reach its limit; in the other two, 20 seconds leave room for
        // the stop or the reset to act first.
        session->run(command, true, byLimit ? 1.5 : 20);
        ASSERT_TRUE(test::waitUntil([&] { return last().output.contains(QStringLiteral("started")); })) << how;
        // All three must be seen running first; otherwise an empty list at the end would prove
        // nothing. In the first round this has to happen within 1.5 seconds.
        ASSERT_TRUE(test::waitUntil([&] { return survivors().size() == 3; })) << how;
        if (byLimit) {
            ASSERT_TRUE(settle(5000)) << how;
            EXPECT_TRUE(last().output.endsWith(QStringLiteral("Stopped after 1.5 seconds. The widget is for short commands.")));
        } else if (QByteArray(how) == "stop") {
            session->stop();
            ASSERT_TRUE(settle(3000)) << how;
        } else {
            session.reset();
        }
        EXPECT_TRUE(test::waitUntil([&] { return survivors().isEmpty(); }, 3000)) << how << ": " << survivors().size() << " left";
        // After the reset there is no entry to look at. A new session takes its place, so that
        // another round or the teardown finds one.
        if (session)
            EXPECT_TRUE(last().failed) << how;
        else
            session = std::make_unique<TerminalSession>(TerminalSession::Setup{QString::fromLatin1(GetParam()), home});
    }
}

// A monitor command that leaves a job behind every few seconds gathers no
// orphans: each run ends with what it left, and nothing waits unreaped.
TEST_P(TerminalSessionTest, MonitorRunsLeaveNoOrphans)
{
    // The same duration is used in all four runs, so a job left over from an earlier one would
    // still be found later.
    const QByteArray seconds = test::uniqueSeconds(600);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(run(QStringLiteral("sleep %1 >/dev/null 2>&1 & echo hi").arg(QString::fromLatin1(seconds)), false));
        // The run ends with its shell and does not wait for the background sleep; ending that
        // sleep must not mark the run as failed.
        EXPECT_EQ(last().output, QStringLiteral("hi"));
        EXPECT_FALSE(last().failed);
        // Checked without waiting: by the time running() turns false, what the command left behind
        // has to be gone already.
        EXPECT_EQ(test::runningWithArgument(seconds), QList<pid_t>()) << "after run " << i;
    }
    // The keepers are reaped and nothing was adopted by this program.
    EXPECT_TRUE(test::waitUntil([] { return test::childrenOf(::getpid()).isEmpty(); }, 2000));
}

TEST(TerminalShell, ChoosesAnShShellByAbsolutePath)
{
    QTemporaryDir dir;
    // The files have the same content and differ only in name and permission, so these are what
    // the choice can go by.
    const auto make = [&](const char* name, bool executable) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
        return path;
    };
    const QString fish = make("fish", true), plainBash = make("bash", false), zsh = make("zsh", true);
    // An account shell that cannot be used, because it is relative, missing, a folder or not
    // executable, gives way to the environment's one and then to /bin/sh. An executable fish is
    // different: it leads straight to /bin/sh, although the environment offers /bin/bash.
    const struct {
        QString account, environment, chosen;
    } cases[] = {
        {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash"), QStringLiteral("/bin/bash")},
        {QString(), QStringLiteral("/bin/dash"), QStringLiteral("/bin/dash")},
        {plainBash, QStringLiteral("/bin/dash"), QStringLiteral("/bin/dash")}, // not executable
        {QStringLiteral("bash"), QString(), QStringLiteral("/bin/sh")},       // relative
        {QStringLiteral("/nowhere/zsh"), QString(), QStringLiteral("/bin/sh")},
        {fish, QStringLiteral("/bin/bash"), QStringLiteral("/bin/sh")}, // not sh: /bin/sh runs it
        {zsh, QString(), zsh},
        {dir.path(), QString(), QStringLiteral("/bin/sh")}, // a folder
        {QString(), QString(), QStringLiteral("/bin/sh")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalShell::chosen(c.account, c.environment), c.chosen) << qPrintable(c.account) << " | " << qPrintable(c.environment);
    // The real account differs between machines, so only an executable result can be asked for.
    EXPECT_TRUE(QFileInfo(TerminalShell::forThisUser()).isExecutable());
}

TEST(TerminalOutput, CleansTerminalEscapesAndLineEnds)
{
    // An unfinished sequence loses only its ESC and keeps its text, so nothing readable is
    // swallowed. Just one CR directly before a line feed goes: \r\r\n becomes \r\n. In x\r ESC[0m
    // \ny the CR meets its line feed only once the escape is gone, so escapes have to be removed
    // first. The literal after \x07 is split because \x07b would be read as a single hexadecimal
    // escape.
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("\x1b[1;31mred\x1b[0m"), QStringLiteral("red")},
        {QStringLiteral("\x1b[?25l\x1b[2K\x1b[ q|"), QStringLiteral("|")},
        {QStringLiteral("a\x1b]0;title\x07" "b"), QStringLiteral("ab")},
        {QStringLiteral("a\x1b]0;never ends"), QStringLiteral("a]0;never ends")},
        {QStringLiteral("\x1b(B\x1b)0x\x1b(b"), QStringLiteral("x(b")},
        {QStringLiteral("\x1b[12"), QStringLiteral("[12")}, // no final byte: the lone ESC goes
        {QStringLiteral("\x1b"), QString()},
        // BEL, backspace, NUL, DEL and C1 controls go; tab, line feed and a lone CR stay.
        {QStringLiteral("ding\x07!\b\x7f") + QChar(0) + QChar(0x85) + QChar(0x9b) + QStringLiteral("\tend\n"),
         QStringLiteral("ding!\tend\n")},
        {QStringLiteral("\x01\x02\x1f"), QString()},
        {QStringLiteral("one\r\ntwo\rthree\r\r\n"), QStringLiteral("one\ntwo\rthree\r\n")},
        {QStringLiteral("x\r\x1b[0m\ny"), QStringLiteral("x\ny")},
        {QStringLiteral("plain ü 🔑"), QStringLiteral("plain ü 🔑")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalOutput::cleaned(c.in), c.out) << qPrintable(c.in.toHtmlEscaped());
    // Decoding also cleans: the broken byte becomes U+FFFD and the colour reset is gone.
    EXPECT_EQ(TerminalOutput::decoded(QByteArray("ok\xff\x1b[0m")), QStringLiteral("ok\ufffd"));

    // Unterminated operating-system commands cost one pass, not one per escape.
    QString many;
    // Searching to the end of the text from each of the 30,000 openings would look at about 30,000
    // characters on average, some 900 million steps in all.
    for (int i = 0; i < 30000; ++i)
        many += QStringLiteral("\x1b]");
    QElapsedTimer clock;
    clock.start();
    // Nothing terminates the commands, so each pair loses its ESC and keeps its bracket.
    EXPECT_EQ(TerminalOutput::cleaned(many), QString(30000, QLatin1Char(']')));
    EXPECT_LT(clock.elapsed(), 1000);
}
