#pragma once

#include "platform/DesktopEntries.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;

namespace qv::platform {

class DesktopWindowSystem;

// Which chosen applications have a process running, read from /proc. A
// process belongs to an entry by the GIO_LAUNCHED_DESKTOP_FILE its launcher
// set (and then to that entry only), else by its program (/proc/PID/exe)
// being the entry's Exec or TryExec program. Programs started through a wrapper script, Flatpak or Snap may
// match neither. The folders are read only while some holder watches: when
// it starts, and when the window manager's list of windows changes (an
// application started or quit), then once more a second later for a program
// that ends after its window; off the main thread, one reading at a time.
// Nothing is read on a clock.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    // One entry to look for: its .desktop file and the absolute programs it runs.
    struct Wanted {
        QString desktopFile;
        QStringList programs;
        friend bool operator==(const Wanted&, const Wanted&) = default;
    };

    // The reading after a window-list notice that catches a program ending
    // after its window went.
    static constexpr int settleMs = 1000;

    // `windows`: whose window-list notices start readings (null: the process's own).
    explicit RunningApplications(QString procRoot = QStringLiteral("/proc"), DesktopWindowSystem* windows = nullptr,
                                 QObject* parent = nullptr);
    ~RunningApplications() override;
    static RunningApplications& shared();

    // The absolute programs an entry runs: its Exec program and its TryExec,
    // looked up in PATH when bare, with links resolved.
    static QStringList programsOf(const DesktopEntries::Entry& entry);
    // One reading: the desktop files of `wanted` that have a process under
    // `procRoot`; `processes` gets how many were looked at. Any thread.
    static QSet<QString> scan(const QString& procRoot, const QList<Wanted>& wanted, int* processes = nullptr);

    // A holder (a tile) asks for its entries while it is shown; the first
    // reading comes at once, and the readings stop when no holder is left.
    void watch(const QObject* holder, const QList<Wanted>& wanted);
    void unwatch(const QObject* holder);
    bool watching() const { return !m_holders.isEmpty(); }

    // A tile started a program (its process id, 0 when unknown): read now,
    // and again when that process ends.
    void launched(qint64 pid);
    // Ends of started programs still awaited (tests).
    int awaitedEnds() const { return int(m_awaited.size()); }

    bool isRunning(const QString& desktopFile) const { return m_running.contains(desktopFile); }
    const QSet<QString>& running() const { return m_running; }
    int readings() const { return m_readings; }

signals:
    void changed();

private:
    void read();
    void windowsChanged();

    QString m_procRoot;
    QHash<const QObject*, QList<Wanted>> m_holders;
    QSet<QString> m_running;
    DesktopWindowSystem* m_windows = nullptr;
    QMetaObject::Connection m_notices;
    QTimer m_settle;
    QList<QSocketNotifier*> m_awaited; // one notifier per started program's end
    bool m_inFlight = false;
    bool m_again = false;
    int m_readings = 0;
};

} // namespace qv::platform
