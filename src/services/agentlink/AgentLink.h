#pragma once

#include "AgentCommand.h"
#include "settings/AppRole.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class ProcessBridge;

// The link between the agent and the settings process: a mailbox of one file
// per command in "agent-link/to-agent" and "agent-link/to-settings" of the
// data folder, announced by a data-less notice on the receiver's channel; and
// finding, starting and restarting the other process through its bus name.
// Main thread only. In the single role it does nothing.
class AgentLink : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const AgentCommand&)>;
    enum class Inbox { toAgent, toSettings };

    // The link of this process: the standard data folder, bridge and role.
    static AgentLink& shared();
    // A link over the given data folder, bridge and role (tests).
    AgentLink(QString dataDir, ProcessBridge& bridge, AppRole role, QObject* parent = nullptr);

    // The bus names of the agent (or single process) and of the settings
    // process, with the data-folder suffix of the process bridge.
    static QString mainBusName();
    static QString settingsBusName();

    static constexpr qint64 maxFileBytes = 64 * 1024;
    static constexpr double staleSeconds = 60;
    // A command dated further ahead than this was not sent by this machine's clock.
    static constexpr double futureSeconds = 5;
    // Restarts of a vanished agent allowed within a minute.
    static constexpr int maxRestartsPerMinute = 5;

    AppRole role() const { return m_role; }
    bool started() const { return m_started; }
    QString folder(Inbox inbox) const;

    // Listens on this process's inbox: drains it on every notice and once now.
    void start(Handler handle);
    // Writes the command into the other process's inbox and posts its notice.
    void send(const AgentCommand& command);
    // Handles the files waiting in this process's inbox, oldest first.
    // Returns how many commands were handled.
    int drain();

    // Agent: shows the settings process (sending `then` first), starting it
    // when none runs.
    void openSettings(const std::optional<AgentCommand>& then = std::nullopt);
    // Settings process: starts an agent when none runs, at most five times a
    // minute counted across every process of the chain (the record is kept in
    // the restart file); past that it is logged and left.
    void ensureAgentRunning();
    // Settings process: the agent's bus name lost its owner. A second later an
    // agent is started again, within the same limit.
    void agentEnded();
    // Ends both processes and starts the application again once both are gone.
    void restartAll();

    // "--version-before" with the previous version, then the first-launch and
    // update switches this process was launched with.
    QStringList forwardedArguments(const QStringList& ownArguments) const;

    // The restart: a shell whose script is fixed text, the executable as $0
    // and the two processes to outlive as $1 and $2, waiting at most 10 s.
    static QStringList restartCommand(const QString& executable, qint64 ownPid, qint64 otherPid);

    // The record of agent starts shared by every settings process of this
    // data folder: one start time a line, in the session's runtime folder.
    // Without one (links made by tests) the record lives in this link only.
    static QString standardRestartFile();
    void setRestartFile(QString path) { m_restartFile = std::move(path); }

    // Seams for tests: the clock (seconds since 1970), how the other process
    // is started, whether it runs, whether this one still owns its bus name,
    // how this one ends, and the restart delay.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    void setProcessStarter(std::function<bool(const QString&, const QStringList&)> start) { m_start = std::move(start); }
    void setPeerProbe(std::function<bool()> running) { m_peerRunning = std::move(running); }
    void setOwnNameProbe(std::function<bool()> owned) { m_ownsName = std::move(owned); }
    void setTerminator(std::function<void()> terminate) { m_terminate = std::move(terminate); }
    int restartDelayMs = 1000;

private:
    Inbox ownInbox() const { return m_role == AppRole::Settings ? Inbox::toSettings : Inbox::toAgent; }
    bool launch(const QStringList& arguments);
    bool startProcess(const QString& program, const QStringList& arguments);
    bool peerRunning() const;
    // Only the owner of this role's bus name starts the other process: one
    // that lost it (or its bus) is no longer part of the session.
    bool mayStartOther() const;
    // Records an agent start when the limit allows one.
    bool admitAgentStart();
    QList<double> readRestarts() const;
    void writeRestarts(const QList<double>& starts);
    double now() const;

    QString m_dataDir;
    ProcessBridge& m_bridge;
    AppRole m_role;
    Handler m_handle;
    bool m_started = false;
    bool m_draining = false;
    bool m_drainAgain = false;
    QString m_restartFile;
    QList<double> m_restarts; // when agents were started, without a restart file
    bool m_restartLimitLogged = false;
    QSet<QString> m_foldersLogged; // folders in the inbox already reported
    qint64 m_lastSentMicros = 0;
    std::function<double()> m_now;
    std::function<bool(const QString&, const QStringList&)> m_start;
    std::function<bool()> m_peerRunning;
    std::function<bool()> m_ownsName;
    std::function<void()> m_terminate;
};

} // namespace qv
