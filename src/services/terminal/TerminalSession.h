#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>

namespace qv {

// The engine of one Terminal widget: runs one short command at a time in the
// user's login shell, streams its cleaned output into a small transcript,
// carries the working folder from one command to the next (`cd` holds) and
// keeps the history of typed commands. There is no terminal and no input:
// standard input is /dev/null, standard output and error share one pipe.
// The shell runs contained (ChildProcess): the time limit, Stop, the end of
// the run and the end of the program end every process it started, whatever
// group or session it moved to, and reading stops then. Commands, output and
// folders are never logged.
// Main thread; each run reads its pipe on a thread of its own.
class TerminalSession : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QUuid id;
        QString command; // as run, trimmed
        QString output;  // cleaned, so far
        bool failed = false;
        QString folder; // the short folder when it started
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // What a test may set in place of the user's own.
    struct Setup {
        QString shell; // empty: TerminalShell::forThisUser()
        QString home;  // empty: the user's home folder
    };

    static constexpr int maxEntries = 60;
    static constexpr int maxHistory = 100;
    static constexpr qsizetype outputCap = 60000;
    static constexpr double defaultTimeout = 20;

    explicit TerminalSession(QObject* parent = nullptr);
    explicit TerminalSession(Setup setup, QObject* parent = nullptr);
    // A command still running is stopped with its whole session; its results are dropped.
    ~TerminalSession() override;

    const QList<Entry>& entries() const { return m_entries; }
    const QString& folder() const { return m_folder; }
    bool running() const { return m_running; }
    const QStringList& history() const { return m_history; }
    // The folder for display: the home folder as "~".
    QString shortFolder() const;

    // Runs a command: blank ones do nothing, one while another runs is
    // dropped, "clear" empties the transcript. `record` (typed by the user)
    // adds it to the history and the transcript; a monitor run (`record`
    // false) replaces the transcript with its one entry.
    void run(const QString& command, bool record, double timeout = defaultTimeout);
    // Ends the running command and everything it started; nothing when idle.
    void stop();
    // Empties the transcript (the Clear button); a running command's output is dropped.
    void clear();

    // One command's run, shared with the thread that reads its pipe.
    struct Run;

signals:
    // Entries, the folder or the running state changed.
    void changed();

private:
    void update(const QUuid& id, const QString& output);
    void finish(const QUuid& id, QString output, bool failed, bool timedOut, double timeout, const QString& newFolder);
    QString home() const;
    QString shortFolder(const QString& folder) const;

    Setup m_setup;
    QList<Entry> m_entries;
    QString m_folder;
    bool m_running = false;
    QStringList m_history;
    QString m_note; // what the running entry's output starts with (a folder that is gone)
    std::shared_ptr<Run> m_run;
};

} // namespace qv
