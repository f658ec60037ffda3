#pragma once

#include "services/machinebackup/DesktopBackupStatus.h"
#include "services/machinebackup/MachineBackupStatus.h"
#include "services/machinebackup/TimeMachineStatusService.h"

#include <QObject>
#include <functional>
#include <optional>

namespace qv {

// The one place the program asks for the backup status. Every backup tile
// calls sample(); the monitor runs at most one reading at a time, off the
// main thread, answers from the last reading while it is younger than 25 s,
// and keeps the remembered backup dates in "time-machine-confirmed.json".
//
// The desktop's own tools answer first (Déjà Dup, then Timeshift, read
// without running them); then the program the preference
// "quorvane.backup.tool" names (an adapter that answers "destinationinfo -X",
// "status" and "latestbackup -t -d MOUNT"). Nothing set up anywhere:
// `noDestination`; a tool named that is relative or not executable: nothing
// runs, `unavailable`.
class TimeMachineMonitor : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const MachineBackupStatus&)>;
    using Clock = std::function<QDateTime()>;
    using DesktopLook = std::function<DesktopBackupStatus::Found()>;
    static constexpr double cacheSeconds = 25;
    static constexpr double toolTimeout = 7;
    static constexpr qint64 outputLimit = 1048576;
    static inline const QString toolKey = QStringLiteral("quorvane.backup.tool");
    static inline const QString fileName = QStringLiteral("time-machine-confirmed.json");

    // `tool` empty: read from the preference at each reading. `run` empty: the tool through WidgetStatusCommand.
    TimeMachineMonitor(QString file, std::optional<QString> tool = std::nullopt,
                       TimeMachineStatusService::Runner run = {}, Clock clock = {}, QObject* parent = nullptr);
    static TimeMachineMonitor& shared();

    // What the desktop's tools say; empty: they are not asked. DesktopBackupStatus::look unless replaced.
    void setDesktopLook(DesktopLook look) { m_look = std::move(look); }

    // `done` runs on the main thread with the status, at once from the cache.
    void sample(Done done, QObject* context);
    int readings() const { return m_readings; }
    bool inFlight() const { return m_inFlight; }

    // The remembered dates in the file; empty when missing or unreadable.
    static TimeMachineStatusService::Remembered load(const QString& path);
    // Writes them compactly; false when nothing was written.
    static bool save(const QString& path, const TimeMachineStatusService::Remembered& map);
    // The tool the preference names when it is an absolute path to an executable file.
    static std::optional<QString> usableTool(const QString& path);

signals:
    void sampled(const qv::MachineBackupStatus& status);

private:
    QString m_file;
    std::optional<QString> m_tool;
    TimeMachineStatusService::Runner m_run;
    Clock m_clock;
    DesktopLook m_look = &DesktopBackupStatus::look;
    std::optional<std::pair<QDateTime, MachineBackupStatus>> m_lastRead;
    bool m_inFlight = false;
    int m_readings = 0;
};

} // namespace qv
