#pragma once

#include "platform/BackupTools.h"
#include "services/machinebackup/MachineBackupStatus.h"
#include "services/machinebackup/TimeMachineStatusService.h"

#include <QDateTime>
#include <optional>
#include <utility>

namespace qv {

// The backup status from the desktop's own tools: Déjà Dup first, then
// Timeshift. Pure over what the readers found, so every case is a value.
namespace DesktopBackupStatus {

struct Found {
    std::optional<platform::BackupTools::DejaDup> dejaDup; // none: not installed
    bool dejaDupRunning = false;                          // a deja-dup or duplicity process of the user
    bool driveMounted = false;                            // Déjà Dup's drive is mounted
    std::optional<platform::BackupTools::Timeshift> timeshift;
    bool timeshiftRunning = false;
};

// Reads the machine (no tool runs).
Found look();

// None when neither tool is set up (the caller asks the configured program next).
// Confirmed dates go into the remembered map, so a drive away still shows its last backup.
std::optional<std::pair<MachineBackupStatus, TimeMachineStatusService::Remembered>>
status(const Found& found, const TimeMachineStatusService::Remembered& remembered, const QDateTime& now);

// A Déjà Dup time ("2026-03-01T14:30:00.123456Z"); none when unreadable or later than `now`.
std::optional<QDateTime> dejaDupTime(const QString& text, const QDateTime& now);

} // namespace DesktopBackupStatus
} // namespace qv
