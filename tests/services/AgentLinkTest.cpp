/*
 * Tests AgentLink, which carries commands between the settings and agent processes as files in an
 * inbox folder. Both ends live in one test process: send() writes a file, and the agent's start()
 * or drain() reads it, passes a valid command to the handler and removes the file. The mailbox
 * tests check order, age limits and how odd names, links, pipes and folder owners are treated. The
 * process tests swap the clock, the probes and the process starter for lambdas, so launches are
 * counted instead of performed; only the restart test runs real processes.
 */
#include "services/agentlink/AgentLink.h"
#include "settings/ProcessBridge.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using C = AgentCommand;

namespace {

// Fixed so that ages and file names can be computed: a command sent at this time gets the prefix
// 1700000000.000000-.
constexpr double kNow = 1'700'000'000.0;

// Both ends of the mailbox over one temporary data folder and a bridge of
// their own, with a fixed clock.
struct Mailbox {
    // Declared before the links because members are built in order and both links take this path
    // and the bridge in their initialisers.
    QTemporaryDir dir;
    // The UUID gives each Mailbox a bridge name of its own, so tests running side by side do not
    // share one.
    ProcessBridge bridge{QStringLiteral("io.quorvane.test.m") + QUuid::createUuid().toString(QUuid::Id128)};
    AgentLink settings{dir.path(), bridge, AppRole::Settings};
    AgentLink agent{dir.path(), bridge, AppRole::Agent};
    QList<AgentCommand> handled;

    Mailbox()
    {
        settings.setClock([] { return kNow; });
        agent.setClock([] { return kNow; });
        // Both links are told that they still own their bus name. With a probe that answers false
        // they start no process, as a later test shows.
        settings.setOwnNameProbe([] { return true; });
        agent.setOwnNameProbe([] { return true; });
    }
    QString inbox() const { return agent.folder(AgentLink::Inbox::toAgent); }
    void startAgent()
    {
        // The handler captures this, so it appends to the handled list of this very Mailbox.
        agent.start([this](const AgentCommand& c) { handled << c; });
    }
    // A file as another writer would leave it.
    void put(const QString& name, const QByteArray& content) const
    {
        // Lets a test put files down before any link has created the folder.
        QDir().mkpath(inbox());
        QFile f(inbox() + QLatin1Char('/') + name);
        // A failed ASSERT returns from put() only; the calling test goes on, though it is marked
        // as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Hidden and System are needed to see dot files and pipes. Without them a leftover of that
    // kind would go unnoticed and the folder would look empty.
    QStringList entries() const { return QDir(inbox()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }
};

// Builds a name of the accepted form: kNow - 60 gives 1699999940.000000- followed by an upper-case
// UUID and .json. The new UUID keeps two names with the same time apart.
QString stamped(double seconds) { return QString::asprintf("%.6f-", seconds) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json"); }

// Uses lstat, so a link reports its own mode and not that of its target. The mask keeps the
// setuid, setgid and sticky bits too, and -1 for a failed call can equal no real mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(AgentMailbox, ASentCommandIsOneCompactFileNamedByItsTime)
{
    Mailbox m;
    // No agent has been started, so the file stays in place to be examined.
    m.settings.send(AgentCommand{C::Widget{"timer", "start", 25}});
    const QStringList names = m.entries();
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("1700000000.000000-")));
    EXPECT_TRUE(names.first().endsWith(QStringLiteral(".json")));
    QFile f(m.inbox() + QLatin1Char('/') + names.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(R"({"widget":{"kind":"timer","action":"start","minutes":25}})"));
    EXPECT_EQ(modeOf(m.inbox()), 0700);
    // The folder above the inbox must be closed to other users as well, not just the inbox.
    EXPECT_EQ(modeOf(QFileInfo(m.inbox()).path()), 0700);
}

TEST(AgentMailbox, ADrainHandlesInOrderSentAndEmptiesTheInbox)
{
    Mailbox m;
    // The clock stands still, so all three sends read the same time. The order expected below
    // therefore cannot come from the clock reading alone.
    m.settings.send(AgentCommand{C::ShowDesktop{}});
    m.settings.send(AgentCommand{C::SetVisible{false}});
    m.settings.send(AgentCommand{C::QuitAll{}});
    m.startAgent(); // the first drain takes what waited
    EXPECT_EQ(m.handled, (QList<AgentCommand>{{C::ShowDesktop{}}, {C::SetVisible{false}}, {C::QuitAll{}}}));
    EXPECT_TRUE(m.entries().isEmpty());
}

TEST(AgentMailbox, WhatIsNotAFreshValidCommandIsDeletedUnhandled)
{
    Mailbox m;
    m.startAgent();
    m.put(stamped(kNow - 60), R"({"showDesktop":{}})");          // exactly 60 s: handled
    // Refused files mostly carry quitAll, which no accepted file here does, so one that slips
    // through shows up in the handled list.
    m.put(stamped(kNow - 61), R"({"quitAll":{}})");              // stale
    m.put(QStringLiteral("0000000001.000000-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
              + QStringLiteral(".json"),
          R"({"quitAll":{}})");
    m.put(QStringLiteral("x-1.json"), R"({"quitAll":{}})");      // no time stamp
    // Looks like a time stamp, but has one decimal instead of six and no UUID after the dash.
    m.put(QStringLiteral("1700000000.5-ABC.json"), R"({"quitAll":{}})");
    m.put(stamped(kNow), R"({"quit":{},"bringToFront":{}})");   // two members
    m.put(stamped(kNow), QByteArray(AgentLink::maxFileBytes + 1, ' ')); // over the cap
    // The limit is inclusive: exactly futureSeconds ahead is handled, one second more is not.
    m.put(stamped(kNow + AgentLink::futureSeconds), R"({"setVisible":{}})"); // a clock a little ahead: handled
    m.put(stamped(kNow + AgentLink::futureSeconds + 1), R"({"quitAll":{}})"); // dated ahead
    m.put(stamped(kNow + 86400), R"({"quitAll":{}})");
    m.put(QStringLiteral("notes.txt"), "keep me");
    // The result counts handled commands, not deleted files: two here, although ten files are
    // removed.
    EXPECT_EQ(m.agent.drain(), 2);
    EXPECT_EQ(m.handled, (QList<AgentCommand>{{C::ShowDesktop{}}, {C::SetVisible{}}}));
    // A name without the .json ending is not treated as a command and stays where it is.
    EXPECT_EQ(m.entries(), QStringList{QStringLiteral("notes.txt")});
}

// Qt takes a plain function pointer as message handler, which can capture nothing, so the target
// list has to be reached through a global.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLog)
        *capturedLog << message;
}

TEST(AgentMailbox, NamesThatAreNoPlainTextAreDeletedAndFoldersReportedOnce)
{
    Mailbox m;
    m.startAgent();
    const QByteArray inbox = QFile::encodeName(m.inbox()) + '/';
    const QByteArray fresh = QFile::encodeName(stamped(kNow));
    // Five names: a leading control character, a line break, a DEL, bytes that are not valid
    // UTF-8, and a leading dot. The first and last would otherwise be fresh command names.
    for (const QByteArray& name : {"\x01" + fresh, QByteArray("a\nb.json"), QByteArray("\x7f.json"),
                                   QByteArray("\xff\xfe.json"), "." + fresh}) {
        // Raw bytes go straight to open(), since a QString could not carry the invalid UTF-8
        // unchanged. O_EXCL makes sure that each pass creates a new file.
        const int fd = ::open((inbox + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ASSERT_EQ(::write(fd, R"({"quitAll":{}})", 14), 14);
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((inbox + "box.json").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((inbox + "\x02.json").constData(), 0700), 0);

    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const int first = m.agent.drain();
    const int second = m.agent.drain();
    // The old handler returns before the pointer is cleared and before any check runs, so nothing
    // can write to the local list once it is gone.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;

    EXPECT_EQ(first + second, 0);
    EXPECT_TRUE(m.handled.isEmpty());
    EXPECT_EQ(m.entries().size(), 2); // the two folders
    EXPECT_TRUE(QFileInfo(QDir(m.inbox()).filePath(QStringLiteral("box.json"))).isDir());
    // One line sums up all five files, so their unprintable names need not appear in it.
    EXPECT_EQ(log.filter(QStringLiteral("Deleted 5 command files whose names are not plain text.")).size(), 1);
    // Two folders over two drains would give four messages if the link did not remember which ones
    // it had reported.
    EXPECT_EQ(log.filter(QStringLiteral("named like a command file")).size(), 2); // each folder once
}

TEST(AgentMailbox, LinksPipesAndFoldersAreNeverFollowedOrWaitedOn)
{
    Mailbox m;
    m.startAgent();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("secret.json"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(R"({"quitAll":{}})");
    t.close();
    // All three entries get fresh, well-formed names, so only their file type can be the reason to
    // refuse them.
    const QString link = stamped(kNow);
    ASSERT_TRUE(QFile::link(target, m.inbox() + QLatin1Char('/') + link));
    const QString fifo = m.inbox() + QLatin1Char('/') + stamped(kNow);
    // Nobody writes to this pipe. A plain blocking open for reading would wait for a writer and
    // hang the drain.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = stamped(kNow);
    ASSERT_TRUE(QDir(m.inbox()).mkdir(folder));

    EXPECT_EQ(m.agent.drain(), 0);
    EXPECT_TRUE(m.handled.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(target)); // the link went, never its target
    // The link and the pipe are removed, while the folder is left alone.
    EXPECT_EQ(m.entries(), QStringList{folder});
}

TEST(AgentMailbox, AFolderThatIsALinkOrAnotherUsersIsRefusedAndAnOpenOneClosed)
{
    {
        Mailbox m;
        QTemporaryDir elsewhere;
        // Creates only the parent, so that the inbox path itself is free to become the link.
        ASSERT_TRUE(QDir().mkpath(m.dir.filePath(QStringLiteral("agent-link"))));
        ASSERT_TRUE(QFile::link(elsewhere.path(), m.inbox()));
        m.settings.send(AgentCommand{C::QuitAll{}});
        // send() must refuse too; otherwise the command would land in the folder behind the link.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        m.startAgent();
        EXPECT_FALSE(m.agent.started());
    }
    if (::geteuid() == 0) { // only root can give a folder to another user
        Mailbox m;
        ASSERT_TRUE(QDir().mkpath(m.inbox()));
        ASSERT_EQ(::chown(QFile::encodeName(m.inbox()).constData(), 65534, 65534), 0);
        m.startAgent();
        EXPECT_FALSE(m.agent.started());
        m.settings.send(AgentCommand{C::QuitAll{}});
        // Root could write here whatever the mode, so an empty folder shows that ownership was
        // checked.
        EXPECT_TRUE(m.entries().isEmpty());
    }
    {
        Mailbox m;
        ASSERT_TRUE(QDir().mkpath(m.inbox()));
        ::chmod(QFile::encodeName(m.inbox()).constData(), 0777);
        m.startAgent();
        EXPECT_TRUE(m.agent.started());
        // A folder of the user's own that is open to others is narrowed from 0777 to 0700 and then
        // used, not refused.
        EXPECT_EQ(modeOf(m.inbox()), 0700);
    }
}

// Neither send() nor start() may even create the folder in this role.
TEST(AgentMailbox, TheSingleRoleHasNoMailbox)
{
    QTemporaryDir dir;
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.single"));
    AgentLink single(dir.path(), bridge, AppRole::Single);
    single.send(AgentCommand{C::QuitAll{}});
    single.start([](const AgentCommand&) {});
    EXPECT_FALSE(single.started());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("agent-link"))));
}

TEST(AgentMailbox, ANoticeFromTheOtherProcessBringsTheCommand)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    Mailbox m;
    // Started before the send, so the first drain finds nothing. The test never calls drain()
    // itself; the link has to do so on its own.
    m.startAgent();
    m.settings.send(AgentCommand{C::SetVisible{false}});
    ASSERT_TRUE(test::waitUntil([&] { return !m.handled.isEmpty(); }, 3000));
    EXPECT_EQ(m.handled.first(), AgentCommand{C::SetVisible{false}});
}

TEST(AgentOtherProcess, OpeningSettingsStartsOrFrontsTheSettingsProcess)
{
    Mailbox m;
    QList<QStringList> started;
    m.agent.setProcessStarter([&](const QString&, const QStringList& args) {
        started << args;
        return true;
    });
    bool running = false;
    // Captures running by reference, so changing the variable later changes what the link sees.
    m.agent.setPeerProbe([&] { return running; });

    m.agent.openSettings(AgentCommand{C::SelectGlass{}});
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first(), QStringLiteral("--settings"));
    const QString settingsInbox = m.agent.folder(AgentLink::Inbox::toSettings);
    // No settings link is started in this test, so files in its inbox pile up and can be counted.
    EXPECT_EQ(QDir(settingsInbox).entryList(QDir::Files).size(), 1); // waits for the new process

    running = true;
    m.agent.openSettings();
    // Still one launch: a running peer gets a command file instead of a second process.
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(QDir(settingsInbox).entryList(QDir::Files).size(), 2); // bringToFront
}

// With a limit of five, seven endings 5 s apart launch at 0, 5, 10, 15 and 20 s and are refused at
// 25 and 30 s. The eighth comes at 95 s, when the latest launch is 75 s old, and is allowed again.
TEST(AgentOtherProcess, AnAgentThatKeepsEndingIsRestartedFiveTimesAMinute)
{
    Mailbox m;
    double now = kNow;
    m.settings.setClock([&] { return now; });
    m.settings.setPeerProbe([] { return false; });
    int launches = 0;
    m.settings.setProcessStarter([&](const QString&, const QStringList& args) {
        EXPECT_EQ(args, QStringList{QStringLiteral("--agent")});
        ++launches;
        return true;
    });
    m.settings.restartDelayMs = 0;
    auto endOnce = [&] {
        m.settings.agentEnded();
        // The restart is run from the event loop even with a delay of 0, so it must be processed
        // before the clock moves on.
        QCoreApplication::processEvents();
        now += 5;
    };
    for (int i = 0; i < 7; ++i)
        endOnce();
    EXPECT_EQ(launches, AgentLink::maxRestartsPerMinute);
    now += 60; // a minute later it may try again
    endOnce();
    EXPECT_EQ(launches, AgentLink::maxRestartsPerMinute + 1);
}

TEST(AgentOtherProcess, TheRestartLimitHoldsAcrossAChainOfProcesses)
{
    // Each settings process of a chain is a new link; they share one record.
    QTemporaryDir dir;
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.c") + QUuid::createUuid().toString(QUuid::Id128));
    const QString record = dir.filePath(QStringLiteral("agent-starts"));
    double now = kNow;
    int launches = 0;
    auto settingsProcess = [&] {
        auto link = std::make_unique<AgentLink>(dir.path(), bridge, AppRole::Settings);
        // The file is all that links these objects: each settingsProcess() call builds a new one
        // with no memory of earlier launches.
        link->setRestartFile(record);
        link->setClock([&] { return now; });
        link->setPeerProbe([] { return false; });
        link->setOwnNameProbe([] { return true; });
        link->setProcessStarter([&](const QString&, const QStringList&) { return ++launches, true; });
        link->restartDelayMs = 0;
        return link;
    };
    // Four rounds ask for two launches each, eight within 6 s of test time. With a limit of five,
    // the second request at 4 s is the first to be refused.
    for (int i = 0; i < 4; ++i, now += 2) {
        settingsProcess()->ensureAgentRunning(); // at its launch
        // Kept in a variable because the link must outlive processEvents(), which performs the
        // restart. The one above is destroyed at the end of its statement.
        auto link = settingsProcess();
        link->agentEnded(); // and when that agent ends
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(launches, AgentLink::maxRestartsPerMinute);
    now += 60;
    settingsProcess()->ensureAgentRunning();
    EXPECT_EQ(launches, AgentLink::maxRestartsPerMinute + 1);
}

// Covers the three calls that can launch something: ensureAgentRunning(), agentEnded() and
// openSettings(). Both peer probes report the other side missing, which would otherwise be a
// reason to start it.
TEST(AgentOtherProcess, AProcessThatNoLongerOwnsItsBusNameStartsNoOther)
{
    Mailbox m;
    m.settings.setOwnNameProbe([] { return false; });
    m.agent.setOwnNameProbe([] { return false; });
    m.settings.setPeerProbe([] { return false; });
    m.agent.setPeerProbe([] { return false; });
    m.settings.restartDelayMs = 0;
    int launches = 0;
    const auto starter = [&](const QString&, const QStringList&) { return ++launches, true; };
    m.settings.setProcessStarter(starter);
    m.agent.setProcessStarter(starter);
    m.settings.ensureAgentRunning();
    m.settings.agentEnded();
    QCoreApplication::processEvents();
    m.agent.openSettings();
    EXPECT_EQ(launches, 0);
}

TEST(AgentOtherProcess, TheRestartWaitsForBothProcessesAndNeverReadsThePathAsShellText)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("started"));
    // The executable's path holds shell characters; it must run as it is.
    const QString exe = dir.filePath(QStringLiteral("re$start `x` ;me"));
    QFile script(exe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Running this script leaves the record file behind, so its existence tells whether the
    // restart has happened.
    script.write(QStringLiteral("#!/bin/sh\necho ran > '%1'\n").arg(record).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess first, second;
    first.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    second.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    QStringList command = AgentLink::restartCommand(exe, first.processId(), second.processId());
    const QString program = command.takeFirst();
    EXPECT_EQ(program, QStringLiteral("/bin/sh"));
    // With the program taken off, index 1 is the script passed to the shell. The path has to
    // travel as a separate argument, where its $, backticks and semicolon are not interpreted.
    EXPECT_FALSE(command.at(1).contains(exe)); // the script text is fixed
    QProcess restart;
    restart.start(program, command);
    ASSERT_TRUE(restart.waitForStarted());

    first.kill();
    // Also reaps the child. A killed process that nobody has waited for keeps its id, and would
    // still look alive to a check by id.
    first.waitForFinished();
    // The condition is never true, so this simply lets time pass in which a premature restart
    // would show.
    test::waitUntil([] { return false; }, 500);
    EXPECT_FALSE(QFileInfo::exists(record)); // one of the two still runs
    second.kill();
    second.waitForFinished();
    ASSERT_TRUE(restart.waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(record));
}

TEST(AgentOtherProcess, ForwardedArgumentsKeepTheirOrder)
{
    Mailbox m;
    // The result has a fixed order, --new-user before --whats-new, although the input has them the
    // other way round. The program name and the unknown --other are dropped.
    EXPECT_EQ(m.agent.forwardedArguments({QStringLiteral("quorvane"), QStringLiteral("--whats-new"),
                                          QStringLiteral("--new-user"), QStringLiteral("--other")}),
              (QStringList{QStringLiteral("--new-user"), QStringLiteral("--whats-new")}));
}
