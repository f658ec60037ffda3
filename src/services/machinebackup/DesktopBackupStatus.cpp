/*
 * Works out one backup status for the desktop from what Déjà Dup and Timeshift leave behind.
 * look() gathers the facts from the system, and status() judges them without touching it, using
 * the remembered times and the clock it is given. Both tools end in settled(), which merges a
 * newly confirmed time into the remembered ones and returns the updated map with the status, so
 * the caller has to carry that map into the next call.
 */
#include "services/machinebackup/DesktopBackupStatus.h"

#include <QTimeZone>

namespace qv::DesktopBackupStatus {

namespace {

using Kind = MachineBackupStatus::Phase::Kind;
using Phase = MachineBackupStatus::Phase;

// A clock a few minutes fast is not a backup from the future.
constexpr qint64 kFutureSlackSeconds = 300;

// The name the destination goes by when the tool gives none of its own.
QString backendName(const QString& backend)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("local"), QStringLiteral("Local folder")},
        {QStringLiteral("remote"), QStringLiteral("Network server")},
        {QStringLiteral("drive"), QStringLiteral("External drive")},
        {QStringLiteral("google"), QStringLiteral("Google Drive")},
        {QStringLiteral("microsoft"), QStringLiteral("Microsoft OneDrive")},
        {QStringLiteral("file"), QStringLiteral("Local folder")},
        {QStringLiteral("gcs"), QStringLiteral("Google Cloud Storage")},
        {QStringLiteral("s3"), QStringLiteral("Amazon S3")},
        {QStringLiteral("openstack"), QStringLiteral("OpenStack Swift")},
        {QStringLiteral("rackspace"), QStringLiteral("Rackspace Cloud Files")},
    };
    // A backend not in the table, such as "auto", is shown under this general name.
    return names.value(backend, QStringLiteral("Backups"));
}

std::pair<MachineBackupStatus, TimeMachineStatusService::Remembered>
settled(Phase phase, const QString& id, const QString& name, std::optional<QDateTime> confirmed,
        TimeMachineStatusService::Remembered remembered)
{
    // A remembered time only moves forward: with 10:00 remembered, a confirmed 09:00 changes
    // nothing and 11:00 replaces it. Without a confirmed time the remembered one stands, which
    // keeps the last backup known while a drive is away.
    if (confirmed) {
        const auto it = remembered.constFind(id);
        if (it == remembered.cend() || *it < *confirmed)
            remembered.insert(id, *confirmed);
    }
    std::optional<MachineBackupStatus::Completed> last;
    if (const auto it = remembered.constFind(id); it != remembered.cend())
        last = MachineBackupStatus::Completed{*it, name};
    // Completed needs a time to show for it. Running, disconnected and unavailable stay as they
    // are even when no backup is known.
    if (phase.kind == Kind::completed && !last)
        phase = Phase::of(Kind::noBackup);
    return {MachineBackupStatus{phase, name, last}, remembered};
}

std::optional<std::pair<MachineBackupStatus, TimeMachineStatusService::Remembered>>
fromDejaDup(const Found& f, const TimeMachineStatusService::Remembered& remembered, const QDateTime& now)
{
    const platform::BackupTools::DejaDup& d = *f.dejaDup;
    const QString backend = d.backend.value_or(QString()).trimmed().toLower();
    const bool everRan = (d.lastBackup && !d.lastBackup->isEmpty()) || (d.lastRun && !d.lastRun->isEmpty());
    // Déjà Dup installed but never set up: its backend stays on "auto" (or unset) and it never ran.
    if (!everRan && (backend.isEmpty() || backend == QLatin1String("auto")) && !f.dejaDupRunning)
        return std::nullopt;
    const bool drive = backend == QLatin1String("drive");
    const QString uuid = d.driveUuid.value_or(QString()).trimmed().toLower();
    // The id is the key into the remembered times, so each drive with a UUID has its own history,
    // and lower case keeps one drive from getting two. A drive without a UUID falls back to
    // "dejadup-drive".
    const QString id = drive && !uuid.isEmpty() ? QStringLiteral("dejadup-drive-") + uuid
                                                : QStringLiteral("dejadup-") + (backend.isEmpty() ? QStringLiteral("auto") : backend);
    QString name = drive ? d.driveName.value_or(QString()).trimmed() : QString();
    if (name.isEmpty())
        name = backendName(backend);
    // Only lastBackup confirms a backup. lastRun merely shows that the tool has been used, so a
    // run without a backup ends as noBackup unless an earlier time is remembered.
    const std::optional<QDateTime> confirmed = d.lastBackup ? dejaDupTime(*d.lastBackup, now) : std::nullopt;
    // Running is tested before the drive, so a backup under way is not reported as disconnected.
    if (f.dejaDupRunning)
        return settled(Phase::running(), id, name, confirmed, remembered);
    if (drive && !f.driveMounted)
        return settled(Phase::of(Kind::disconnected), id, name, confirmed, remembered);
    return settled(Phase::of(Kind::completed), id, name, confirmed, remembered);
}

std::optional<std::pair<MachineBackupStatus, TimeMachineStatusService::Remembered>>
fromTimeshift(const Found& f, const TimeMachineStatusService::Remembered& remembered, const QDateTime& now)
{
    const platform::BackupTools::Timeshift& t = *f.timeshift;
    const QString id = QStringLiteral("timeshift-") + t.deviceUuid.toLower();
    const QString name = QStringLiteral("Timeshift");
    std::optional<QDateTime> confirmed = t.latestSnapshot;
    // secsTo() is negative for a time ahead of now: a snapshot 200 seconds ahead is kept, one 400
    // seconds ahead gives -400 and is dropped.
    if (confirmed && confirmed->secsTo(now) < -kFutureSlackSeconds)
        confirmed.reset();
    if (f.timeshiftRunning)
        return settled(Phase::running(), id, name, confirmed, remembered);
    if (!t.mount)
        return settled(Phase::of(Kind::disconnected), id, name, confirmed, remembered);
    if (!t.snapshotsReadable) {
        // The snapshots are root's alone: what was confirmed before still stands.
        auto [status, kept] = settled(Phase::of(Kind::unavailable), id, name, std::nullopt, remembered);
        return std::pair(status, kept);
    }
    return settled(Phase::of(Kind::completed), id, name, confirmed, remembered);
}

} // namespace

// Reads a stored time as UTC, or gives none when the text is empty, longer than 64 characters,
// unreadable, without a zone or too far ahead of now. With an invalid now the last test is
// skipped.
std::optional<QDateTime> dejaDupTime(const QString& text, const QDateTime& now)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 64)
        return std::nullopt;
    QDateTime t = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(trimmed, Qt::ISODate);
    // Without a zone the time is not a moment.
    if (!t.isValid() || t.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    if (now.isValid() && t.secsTo(now) < -kFutureSlackSeconds)
        return std::nullopt;
    return t.toUTC();
}

Found look()
{
    Found f;
    f.dejaDup = platform::BackupTools::dejaDup();
    const QSet<QString> running = platform::BackupTools::runningOf(
        {QStringLiteral("deja-dup"), QStringLiteral("duplicity"), QStringLiteral("timeshift")});
    // Déjà Dup hands the copying to duplicity, so either process counts as a backup under way.
    f.dejaDupRunning = running.contains(QStringLiteral("deja-dup")) || running.contains(QStringLiteral("duplicity"));
    f.timeshiftRunning = running.contains(QStringLiteral("timeshift"));
    // Without a UUID there is no drive to look for, and driveMounted keeps its initial value.
    if (f.dejaDup && f.dejaDup->driveUuid)
        f.driveMounted = platform::BackupTools::uuidMounted(*f.dejaDup->driveUuid);
    f.timeshift = platform::BackupTools::timeshift();
    return f;
}

std::optional<std::pair<MachineBackupStatus, TimeMachineStatusService::Remembered>>
status(const Found& found, const TimeMachineStatusService::Remembered& remembered, const QDateTime& now)
{
    // Déjà Dup comes first. Timeshift is consulted only when Déjà Dup is absent or was not set up,
    // in which case fromDejaDup() gives none and control falls through.
    if (found.dejaDup)
        if (auto s = fromDejaDup(found, remembered, now))
            return s;
    if (found.timeshift)
        return fromTimeshift(found, remembered, now);
    return std::nullopt;
}

} // namespace qv::DesktopBackupStatus
