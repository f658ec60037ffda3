/*
 * Passes commands between two processes as files and starts the other process when needed. send()
 * encodes a command, writes it under a time-stamped name into the other side's inbox and then
 * posts a notice; on that notice the receiver's drain() removes the waiting files, checks them and
 * calls the handler. start() has to come first on the receiving side, as drain() does nothing
 * without a handler. A start of the other process passes peerRunning() and mayStartOther() before
 * launch(), and agent starts are also counted by admitAgentStart(). The role given at construction
 * decides which inbox and bus name are this side's own.
 */
#include "AgentLink.h"

#include "services/ServicesLog.h"
#include "platform/InstanceBus.h"
#include "platform/MailboxFolder.h"
#include "settings/AppPaths.h"
#include "settings/Preferences.h" // before AppSettings.h, which needs the whole type
#include "settings/AppSettings.h"
#include "settings/ProcessBridge.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>
#include <cmath>

namespace qv {

namespace {

const QString kLinkFolder = QStringLiteral("agent-link");

QString inboxName(AgentLink::Inbox inbox)
{
    return inbox == AgentLink::Inbox::toAgent ? QStringLiteral("to-agent") : QStringLiteral("to-settings");
}

ProcessBridge::Channel channelOf(AgentLink::Inbox inbox)
{
    return inbox == AgentLink::Inbox::toAgent ? ProcessBridge::Channel::toAgent : ProcessBridge::Channel::toSettings;
}

platform::MailboxFolder mailbox(const QString& dataDir, AgentLink::Inbox inbox)
{
    return platform::MailboxFolder(dataDir, {kLinkFolder, inboxName(inbox)});
}

// The send time of a command file, from a name of the form
// "<seconds>.<six digits>-<UUID>.json"; none for any other name.
std::optional<double> sentAt(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{1,12}\\.[0-9]{6})-[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\.json$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // For a name starting with "1700000000.250000-" this is 1700000000.25.
    return match.captured(1).toDouble();
}

// Waits for both processes (at most 10 s), then starts the executable afresh.
const QString kRestartScript = QStringLiteral(
    "i=0; while [ \"$i\" -lt 50 ] && { kill -0 \"$1\" 2>/dev/null || kill -0 \"$2\" 2>/dev/null; }; "
    "do sleep 0.2; i=$((i+1)); done; exec \"$0\"");

} // namespace

AgentLink& AgentLink::shared()
{
    static AgentLink* link = [] {
        auto* made = new AgentLink(AppPaths::appSupportDir(), ProcessBridge::shared(), AppRoles::current());
        made->setRestartFile(standardRestartFile());
        return made;
    }();
    return *link;
}

AgentLink::AgentLink(QString dataDir, ProcessBridge& bridge, AppRole role, QObject* parent)
    : QObject(parent)
    , m_dataDir(std::move(dataDir))
    , m_bridge(bridge)
    , m_role(role)
{
}

QString AgentLink::mainBusName() { return QStringLiteral("io.quorvane.Quorvane") + ProcessBridge::dataFolderSuffix(); }

QString AgentLink::settingsBusName()
{
    return QStringLiteral("io.quorvane.Quorvane.Settings") + ProcessBridge::dataFolderSuffix();
}

QString AgentLink::standardRestartFile()
{
    return AppPaths::runtimeDir() + QStringLiteral("/quorvane") + ProcessBridge::dataFolderSuffix()
        + QStringLiteral("-agent-starts");
}

QString AgentLink::folder(Inbox inbox) const { return mailbox(m_dataDir, inbox).path(); }

double AgentLink::now() const
{
    return m_now ? m_now() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void AgentLink::start(Handler handle)
{
    if (m_started || m_role == AppRole::Single)
        return;
    // A refused mailbox leaves m_started false, so a later start() can try again.
    const QString refused = mailbox(m_dataDir, ownInbox()).prepare();
    if (!refused.isEmpty()) {
        qCWarning(lcAgent, "The mailbox is not used: %s.", qPrintable(refused));
        return;
    }
    m_started = true;
    m_handle = std::move(handle);
    // Listening begins before the first drain, so a command written between the two steps still
    // brings a notice. The handler is set by then, since drain() returns at once without one.
    m_bridge.observe(channelOf(ownInbox()), this, [this] { drain(); });
    drain();
}

int AgentLink::drain()
{
    if (!m_handle)
        return 0;
    // A handler that spins the event loop may bring a notice; its files are
    // taken by the drain under way.
    if (m_draining) {
        // The outer drain reads this flag after its pass and lists the folder again. The inner
        // call reports 0, as the outer one counts the commands.
        m_drainAgain = true;
        return 0;
    }
    const platform::MailboxFolder box = mailbox(m_dataDir, ownInbox());
    if (const QString refused = box.prepare(); !refused.isEmpty()) {
        qCWarning(lcAgent, "The mailbox is not read: %s.", qPrintable(refused));
        return 0;
    }
    m_draining = true;
    int handled = 0;
    do {
        // Cleared before listing, so a notice that arrives during the pass leads to another one.
        m_drainAgain = false;
        const platform::MailboxFolder::Listing listing = box.list(QStringLiteral(".json"));
        if (listing.deleted > 0)
            qCInfo(lcAgent, "Deleted %d command files whose names are not plain text.", listing.deleted);
        for (const QString& folder : listing.folders) {
            if (!m_foldersLogged.contains(folder)) {
                m_foldersLogged.insert(folder);
                qCWarning(lcAgent, "A folder in the mailbox is named like a command file; it is left alone.");
            }
        }
        for (const QString& name : listing.names) {
            // The bytes have to be read before the file is removed, but the read status is judged
            // only later, so a file that could not be read is removed too.
            const platform::MailboxFolder::Read read = box.read(name, maxFileBytes);
            // A command runs only once its file is gone, so it can never run twice.
            if (!box.remove(name))
                continue;
            const std::optional<double> sent = sentAt(name);
            if (!sent) {
                qCInfo(lcAgent, "Deleted a command file whose name carries no time stamp.");
                continue;
            }
            // With the clock at 1000, a send time of 940 still passes and 939 is stale; below,
            // 1005 passes and 1006 is too far ahead.
            if (now() - *sent > staleSeconds) {
                qCInfo(lcAgent, "Deleted a stale command file.");
                continue;
            }
            if (*sent - now() > futureSeconds) {
                qCInfo(lcAgent, "Deleted a command file dated in the future.");
                continue;
            }
            if (read.status != platform::MailboxFolder::ReadStatus::Ok) {
                qCInfo(lcAgent, "Deleted a command file that is not a small regular file.");
                continue;
            }
            QString why;
            const std::optional<AgentCommand> command = AgentCommand::decoded(read.bytes, &why);
            if (!command) {
                qCInfo(lcAgent, "Rejected a command file: %s", qPrintable(why));
                continue;
            }
            qCInfo(lcAgent, "handled %s", qPrintable(command->caseName()));
            ++handled;
            m_handle(*command);
        }
    } while (m_drainAgain);
    m_draining = false;
    return handled;
}

void AgentLink::send(const AgentCommand& command)
{
    if (m_role == AppRole::Single)
        return;
    const std::optional<QByteArray> bytes = command.encoded();
    if (!bytes) {
        qCWarning(lcAgent, "A %s command could not be written.", qPrintable(command.caseName()));
        return;
    }
    const Inbox target = m_role == AppRole::Agent ? Inbox::toSettings : Inbox::toAgent;
    // Names order the commands, so two sends in one microsecond still get
    // increasing times.
    qint64 micros = qint64(std::llround(now() * 1e6));
    // A clock that was set back also lands here: the times go on from the last one by single
    // microseconds until the clock catches up.
    if (micros <= m_lastSentMicros)
        micros = m_lastSentMicros + 1;
    m_lastSentMicros = micros;
    // The fraction is padded with zeros: 5000007 becomes "5.000007-". Without them sentAt() would
    // not match the name and the receiver would drop the command.
    const QString name = QString::asprintf("%lld.%06lld-", micros / 1'000'000, micros % 1'000'000)
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
    if (!mailbox(m_dataDir, target).write(name, *bytes))
        qCWarning(lcAgent, "A %s command could not be put in the mailbox.", qPrintable(command.caseName()));
    // The notice follows the write, so that the receiver finds the file when it looks.
    m_bridge.post(channelOf(target));
}

bool AgentLink::startProcess(const QString& program, const QStringList& arguments)
{
    if (m_start)
        return m_start(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool AgentLink::peerRunning() const
{
    if (m_peerRunning)
        return m_peerRunning();
    // The name asked for is the other side's; mayStartOther() makes the opposite choice, for this
    // side's own.
    return platform::InstanceBus::hasOwner(m_role == AppRole::Settings ? mainBusName() : settingsBusName());
}

bool AgentLink::mayStartOther() const
{
    const bool owned = m_ownsName
        ? m_ownsName()
        : platform::InstanceBus::ownsName(m_role == AppRole::Settings ? settingsBusName() : mainBusName());
    if (!owned)
        qCWarning(lcAgent, "This process does not own its bus name; it starts no other process.");
    return owned;
}

bool AgentLink::launch(const QStringList& arguments)
{
    // The new process inherits this one's environment, its QVX_ switches
    // (and so its data folder) among it.
    if (startProcess(QCoreApplication::applicationFilePath(), arguments))
        return true;
    qCWarning(lcAgent, "launch %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
    return false;
}

QList<double> AgentLink::readRestarts() const
{
    if (m_restartFile.isEmpty())
        return m_restarts;
    QList<double> out;
    QFile file(m_restartFile);
    // A file that cannot be opened, as before the first start, counts as no starts.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // A line such as "1700000000.250" takes 15 bytes with its newline, so 4096 bytes hold far more
    // than the few starts kept. The empty piece after the last newline is no number and is
    // skipped.
    for (const QByteArray& line : file.read(4096).split('\n')) {
        bool ok = false;
        const double at = line.trimmed().toDouble(&ok);
        if (ok)
            out << at;
    }
    return out;
}

void AgentLink::writeRestarts(const QList<double>& starts)
{
    if (m_restartFile.isEmpty()) {
        m_restarts = starts;
        return;
    }
    QByteArray text;
    for (double at : starts)
        text += QByteArray::number(at, 'f', 3) + '\n';
    // QSaveFile puts the new text in place only on commit(), so a reader does not see a
    // half-written record.
    QSaveFile file(m_restartFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qCWarning(lcAgent, "The record of agent starts could not be written.");
}

// Refused attempts are not recorded, so the limit lifts by itself: starts at 0, 10, 20, 30 and 40
// block one at 50, while at 60 the first is dropped and the new one is admitted.
bool AgentLink::admitAgentStart()
{
    const double t = now();
    QList<double> starts = readRestarts();
    // Starts within a minute either side count: a clock turned back a little
    // frees no restarts, one turned back far blocks none for long.
    starts.removeIf([t](double at) { return t - at >= 60 || at - t >= 60; });
    if (starts.size() >= maxRestartsPerMinute) {
        if (!m_restartLimitLogged)
            qCWarning(lcAgent, "The agent keeps ending; it is not started again for now.");
        m_restartLimitLogged = true;
        return false;
    }
    m_restartLimitLogged = false;
    starts << t;
    writeRestarts(starts);
    return true;
}

QStringList AgentLink::forwardedArguments(const QStringList& ownArguments) const
{
    QStringList out;
    if (const std::optional<QString> before = AppSettings::versionBeforeThisLaunch())
        out << QStringLiteral("--version-before") << *before;
    for (const char* flag : {"--new-user", "--updated-user", "--update-preview", "--whats-new"})
        if (ownArguments.contains(QLatin1String(flag)))
            out << QLatin1String(flag);
    return out;
}

void AgentLink::openSettings(const std::optional<AgentCommand>& then)
{
    // Sent before the check for a running peer: if none runs, the file waits in the inbox for the
    // new process's first drain, which takes it if it is not yet stale.
    if (then)
        send(*then);
    if (!peerRunning()) {
        if (mayStartOther())
            launch(QStringList{QStringLiteral("--settings")} + forwardedArguments(QCoreApplication::arguments()));
        return;
    }
    if (!then)
        send(AgentCommand{AgentCommand::BringToFront{}});
}

void AgentLink::ensureAgentRunning()
{
    // The order matters: admitAgentStart() records a start as it admits one, so it comes last,
    // when nothing else stands against the start.
    if (m_role != AppRole::Settings || peerRunning() || !mayStartOther() || !admitAgentStart())
        return;
    qCInfo(lcAgent, "agent not running — starting it");
    launch({QStringLiteral("--agent")});
}

void AgentLink::agentEnded()
{
    if (m_role != AppRole::Settings)
        return;
    // ensureAgentRunning() looks for the agent again after the delay, so one that has come back by
    // then is left alone. With this as context, the timer is dropped if the link is deleted first.
    QTimer::singleShot(restartDelayMs, this, [this] { ensureAgentRunning(); });
}

QStringList AgentLink::restartCommand(const QString& executable, qint64 ownPid, qint64 otherPid)
{
    // The path is an argument and not part of the script, so spaces or quotes in it are not read
    // as shell code.
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), kRestartScript, executable, QString::number(ownPid),
            QString::number(otherPid)};
}

void AgentLink::restartAll()
{
    if (m_role == AppRole::Settings)
        send(AgentCommand{AgentCommand::QuitAll{}});
    else
        send(AgentCommand{AgentCommand::Quit{}});
    const qint64 own = QCoreApplication::applicationPid();
    const QString other = m_role == AppRole::Settings ? mainBusName() : settingsBusName();
    // When the other name has no owner, the shell gets this process's id twice and so waits for
    // this one alone.
    const qint64 otherPid = platform::InstanceBus::ownerPid(other).value_or(own);
    QStringList command = restartCommand(QCoreApplication::applicationFilePath(), own, otherPid);
    const QString program = command.takeFirst();
    // The shell has to start while this process still runs; it then waits for the end that the
    // timer below brings about.
    startProcess(program, command);
    QTimer::singleShot(300, this, [this] {
        if (m_terminate)
            m_terminate();
        else
            QCoreApplication::quit();
    });
}

} // namespace qv
