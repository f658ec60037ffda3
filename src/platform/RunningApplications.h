#pragma once

#include "platform/DesktopEntries.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace qv::platform {

// Which chosen applications have a process running, read from /proc. A
// process belongs to an entry by the GIO_LAUNCHED_DESKTOP_FILE its launcher
// set (and then to that entry only), else by its program (/proc/PID/exe)
// being the entry's Exec or TryExec program. Programs started through a wrapper script, Flatpak or Snap may
// match neither. The folders are read only while some holder watches, every
// 2.5 s, off the main thread, one reading at a time.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    // One entry to look for: its .desktop file and the absolute programs it runs.
    struct Wanted {
        QString desktopFile;
        QStringList programs;
        friend bool operator==(const Wanted&, const Wanted&) = default;
    };

    static constexpr int intervalMs = 2500;

    explicit RunningApplications(QString procRoot = QStringLiteral("/proc"), QObject* parent = nullptr);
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

    bool isRunning(const QString& desktopFile) const { return m_running.contains(desktopFile); }
    const QSet<QString>& running() const { return m_running; }
    int readings() const { return m_readings; }

signals:
    void changed();

private:
    void read();

    QString m_procRoot;
    QHash<const QObject*, QList<Wanted>> m_holders;
    QSet<QString> m_running;
    QTimer m_timer;
    bool m_inFlight = false;
    bool m_again = false;
    int m_readings = 0;
};

} // namespace qv::platform
