#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::platform {

// What the desktop's own backup tools say about themselves, read without
// running any of them: Déjà Dup ("Backups") through GSettings, Timeshift
// through its settings file and snapshot folder, and which of their
// processes this user runs. Safe off the main thread.
namespace BackupTools {

struct DejaDup {
    // The keys as text; none when a key is missing or not a string.
    std::optional<QString> lastBackup; // "last-backup"
    std::optional<QString> lastRun;    // "last-run"
    std::optional<QString> backend;    // "backend"
    std::optional<QString> driveUuid;  // org.gnome.DejaDup.Drive "uuid"
    std::optional<QString> driveName;  // org.gnome.DejaDup.Drive "name"
};

struct Timeshift {
    QString deviceUuid;                      // "backup_device_uuid"
    std::optional<QString> mount;            // where that device is mounted
    std::optional<QDateTime> latestSnapshot; // the newest snapshot folder's time, when readable
    bool snapshotsReadable = false;
};

// None when Déjà Dup's schema is not installed.
std::optional<DejaDup> dejaDup();
// None when no settings file is readable or it names no device.
std::optional<Timeshift> timeshift(const QString& settingsFile = QStringLiteral("/etc/timeshift/timeshift.json"),
                                   const QString& mountinfo = QStringLiteral("/proc/self/mountinfo"));
// The short names of this user's running processes ("deja-dup", "duplicity", …) among `names`.
QSet<QString> runningOf(const QStringList& names, const QString& proc = QStringLiteral("/proc"));
// Whether a file system with this UUID is mounted.
bool uuidMounted(const QString& uuid, const QString& mountinfo = QStringLiteral("/proc/self/mountinfo"),
                 const QString& byUuid = QStringLiteral("/dev/disk/by-uuid"));
// A snapshot folder's name ("2026-03-01_14-30-01") as a local time.
std::optional<QDateTime> snapshotTime(const QString& name);

} // namespace BackupTools
} // namespace qv::platform
