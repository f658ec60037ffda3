/*
 * Writes time-stamped snapshots of the user's setup into the backups folder, thins them out by
 * age, lists them and restores one on request. Both ways of making a backup first look at the
 * newest listed entry, skip the work if it is recent or already holds the same content, and
 * otherwise finish in `writeBackup`, which prunes after a successful write. The file names carry
 * the order: their fixed-width local time makes a plain descending sort put the newest first, and
 * both the recency test and the pruning rely on that.
 */
#include "AutoBackup.h"

#include "BackupDialogs.h"
#include "model/GridLayout.h"
#include "settings/JsonFile.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "settings/StoredFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcAutoBackup, "quorvane.AutoBackup")

namespace qv {

namespace {

const QString kEnabledKey = QStringLiteral("quorvane.backup.auto");

// None when the snapshot has no grid file or its text does not parse, so callers treat a damaged
// grid like a missing one.
std::optional<GridLayout> carriedGrid(const LayoutBackup::Snapshot& snapshot)
{
    const auto it = snapshot.files.find(QStringLiteral("grid.json"));
    if (it == snapshot.files.end())
        return std::nullopt;
    nlohmann::ordered_json doc;
    if (!JsonFile::parse(*it, doc))
        return std::nullopt;
    return GridLayout::fromJson(doc);
}

bool snapshotHoldsUserSetup(const LayoutBackup::Snapshot& snapshot)
{
    // Defaults that cannot be read leave this list empty, and the decision then rests on the files
    // alone.
    QStringList keys;
    if (const auto defaults = Preferences::readJsonMap(snapshot.defaults))
        keys = defaults->keys();
    return LayoutBackup::holdsUserSetup(snapshot.files.keys(), keys);
}

// The local moment in an automatic backup's name; invalid when it is none.
QDateTime nameMoment(const QString& name)
{
    // Skips the 5 characters of "auto-" and takes 10 for the date, 1 hyphen and 6 for the time, 17
    // in all.
    return QDateTime::fromString(name.mid(5, 17), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// Whether the newest backup is younger than a day: none is due before then.
bool newestIsRecent(const QList<AutoBackup::Entry>& existing, const QDateTime& now)
{
    if (existing.isEmpty())
        return false;
    // Positive when the backup lies in the past: 3600 counts as recent, -600 does not, and an age
    // of exactly `DueSeconds` makes the next one due.
    const qint64 age = existing.first().date.secsTo(now);
    // A newest backup dated after now (a clock set back) does not hold the
    // next one off.
    return age >= 0 && age < AutoBackup::DueSeconds;
}

bool writeBackup(const LayoutBackup::Snapshot& snapshot, const QDateTime& now)
{
    QString why;
    const QString folder = LayoutBackup::backupsFolder(&why);
    // A machine's name, read back by nameMoment: the Gregorian calendar and
    // Latin digits whatever the interface's region.
    const QString name = QStringLiteral("auto-") + QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"))
                         + QStringLiteral(".qvnlayout");
    // An empty folder path ends the test at once, so nothing is ever written to a path that starts
    // at the root.
    if (folder.isEmpty() || !StoredFile::writeAtomic(folder + QLatin1Char('/') + name, LayoutBackup::encode(snapshot), &why)) {
        qCWarning(lcAutoBackup, "auto backup failed: %s", qUtf8Printable(why));
        return false;
    }
    // Pruning waits until the new file exists, so a failed write never costs an older backup.
    AutoBackup::prune(folder, now);
    qCInfo(lcAutoBackup, "auto backup written: %s", qUtf8Printable(name));
    return true;
}

} // namespace

bool AutoBackup::isEnabled()
{
    Preferences& preferences = Preferences::standard();
    // A setting that was never stored, or is not a boolean, counts as on; only a stored false
    // turns the backups off.
    return !preferences.holdsBool(kEnabledKey) || preferences.boolValue(kEnabledKey);
}

void AutoBackup::setEnabled(bool on) { Preferences::standard().setValue(kEnabledKey, on); }

QStringList AutoBackup::autoNames(const QString& folder)
{
    // `prune` deletes files by the names returned here, so this strict form is what keeps other
    // files in the folder from being removed.
    static const QRegularExpression form(QStringLiteral("^auto-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.qvnlayout$"));
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.isSymLink() || !info.isFile() || !form.match(info.fileName()).hasMatch())
            continue;
        names.append(info.fileName());
    }
    // Every field is zero-padded and runs from year to second, so descending text order is also
    // newest first.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

QList<AutoBackup::Entry> AutoBackup::entries()
{
    QList<Entry> list;
    const QString folder = LayoutBackup::backupsFolder();
    if (folder.isEmpty())
        return list;
    // The name's form only guarantees digits: a month of 13 gets this far and is dropped by the
    // date check. The time starts at 16, after the prefix, the date and a hyphen.
    for (const QString& name : autoNames(folder)) {
        // A name that is no real moment was not written here.
        if (!QDate::fromString(name.mid(5, 10), QStringLiteral("yyyy-MM-dd")).isValid()
            || !QTime::fromString(name.mid(16, 6), QStringLiteral("HHmmss")).isValid())
            continue;
        // Only the date and the count: the whole file is decoded when it is restored.
        const QString path = folder + QLatin1Char('/') + name;
        // A backup of nothing (as earlier versions wrote one after the
        // first launch) is nothing to go back to.
        const auto summary = LayoutBackup::readSummary(path);
        // The date shown comes from the file's contents, while the position in the list comes from
        // its name.
        if (summary && summary->holdsUserSetup)
            list.append(Entry{path, summary->exportedAt, summary->widgets});
    }
    return list;
}

QString AutoBackup::fingerprint(const LayoutBackup::Snapshot& snapshot)
{
    // The export time is left out of the hash, so two snapshots of an unchanged setup match
    // whenever they were made.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Only the instances: saving the same arrangement again is no change.
    if (const auto grid = carriedGrid(snapshot)) {
        // Converting each instance to plain `json` sorts its keys, so key order cannot alter the
        // hash. The order of the instances still does.
        nlohmann::json instances = nlohmann::json::array();
        for (const WidgetInstance& instance : grid->instances) {
            nlohmann::ordered_json one;
            if (instance.toJson(one))
                instances.push_back(nlohmann::json(one));
        }
        hash.addData(QByteArray::fromStdString(instances.dump()));
    }
    for (const char* name : {"theme.json", "custom-widgets.json", "layout-profiles.json", "smart-layout-rules.json"}) {
        // The name goes in even when the file is absent, so the same bytes under another name give
        // a different hash. The contents are hashed as they are, so mere reformatting counts as a
        // change.
        hash.addData(QByteArray(name));
        const auto it = snapshot.files.find(QString::fromLatin1(name));
        if (it != snapshot.files.end())
            hash.addData(*it);
    }
    nlohmann::ordered_json defaults;
    if (JsonFile::parse(snapshot.defaults, defaults) && defaults.is_object()) {
        // Sorted by key as well: {"b":1,"a":2} is hashed as a=2 and then b=1, whatever order the
        // defaults were written in.
        const nlohmann::json sorted(defaults);
        for (auto it = sorted.begin(); it != sorted.end(); ++it)
            hash.addData(QByteArray::fromStdString(it.key() + "=" + it.value().dump() + "\n"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

void AutoBackup::prune(const QString& folder, const QDateTime& now)
{
    const QStringList names = autoNames(folder);
    // Newest first: the first name at least a day (a week) old is the one kept
    // for that age.
    const QDateTime dayAgo = now.addSecs(-DueSeconds);
    const QDateTime weekAgo = now.addSecs(-7 * DueSeconds);
    bool keptDay = false, keptWeek = false;
    // With backups 0, 1, 2, 8 and 9 days old, the 1-day and the 8-day ones are held for their
    // ages, and the others stay only if they are among the first `Kept`. With just 0 and 8 days,
    // the older one fills both roles.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QDateTime moment = nameMoment(names[i]);
        bool keep = i < Kept;
        if (moment.isValid() && !keptDay && moment <= dayAgo) {
            keptDay = true;
            keep = true;
        }
        if (moment.isValid() && !keptWeek && moment <= weekAgo) {
            keptWeek = true;
            keep = true;
        }
        // A name whose digits form no real moment can stay only by its position among the first
        // `Kept`.
        if (!keep)
            QFile::remove(folder + QLatin1Char('/') + names[i]);
    }
}

bool AutoBackup::runIfDue(const QDateTime& now, bool force)
{
    // `force` passes over the setting, the age test and the comparison with the newest backup, but
    // not the test for an empty setup.
    if (!force && !isEnabled())
        return false;
    const QList<Entry> existing = entries();
    if (!force && newestIsRecent(existing, now))
        return false;
    auto snapshot = LayoutBackup::makeSnapshot(false);
    if (!snapshot)
        return false;
    snapshot->exportedAt = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
    // Not even when forced: a backup of nothing is never listed.
    if (!snapshotHoldsUserSetup(*snapshot))
        return false;
    // Left until last because it decodes a whole backup file. A newest backup that cannot be read
    // counts as different, so a new one is written.
    if (!force && !existing.isEmpty()) {
        const LayoutBackup::Decoded newest = LayoutBackup::readFile(existing.first().path);
        if (newest.snapshot && fingerprint(*newest.snapshot) == fingerprint(*snapshot))
            return false;
    }
    return writeBackup(*snapshot, now);
}

// True means nothing is left to do: either a backup was written or none was needed. False means a
// needed one could not be made. The setting for automatic backups is not consulted here.
bool AutoBackup::keepArrangement(const GridLayout& replaced, const QDateTime& now)
{
    if (replaced.instances.isEmpty() && (!replaced.heldInstances || replaced.heldInstances->isEmpty()))
        return true; // an empty desktop is nothing to go back to
    const QList<Entry> existing = entries();
    // A recent backup is accepted whatever arrangement it holds.
    if (newestIsRecent(existing, now))
        return true;
    if (!existing.isEmpty()) {
        const LayoutBackup::Decoded newest = LayoutBackup::readFile(existing.first().path);
        const std::optional<GridLayout> kept = newest.snapshot ? carriedGrid(*newest.snapshot) : std::nullopt;
        // Only the placed instances are compared; other differences in the grid do not lead to a
        // new backup.
        if (kept && kept->instances == replaced.instances)
            return true;
    }
    QString why;
    auto snapshot = LayoutBackup::makeSnapshot(false, &why);
    nlohmann::ordered_json grid;
    // A grid that cannot be written out discards the snapshot, so both kinds of failure share the
    // warning below.
    if (snapshot && !replaced.toJson(grid, &why))
        snapshot.reset();
    if (!snapshot) {
        qCWarning(lcAutoBackup, "auto backup failed: %s", qUtf8Printable(why));
        return false;
    }
    snapshot->exportedAt = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
    // The snapshot was taken from the current state; this overwrites its grid with the arrangement
    // being replaced, which is the one worth going back to.
    snapshot->files.insert(QStringLiteral("grid.json"), QByteArray::fromStdString(grid.dump()));
    return writeBackup(*snapshot, now);
}

void AutoBackup::restore(const Entry& entry)
{
    const QString failed = L(QStringLiteral("backup.import.failed"), QStringLiteral("The layout could not be loaded."));
    const QString fileName = QFileInfo(entry.path).fileName();
    LayoutBackup::Decoded decoded = LayoutBackup::readFile(entry.path);
    std::optional<LayoutBackup::Checked> checked;
    if (decoded.snapshot) {
        // The snapshot is moved into the check, so from here on only the checked result may be
        // used.
        LayoutBackup::CheckResult result = LayoutBackup::check(std::move(*decoded.snapshot), LayoutBackup::Origin::own);
        if (!result.checked)
            qCWarning(lcAutoBackup, "%s was refused: %s", qUtf8Printable(fileName), qUtf8Printable(result.problem));
        checked = std::move(result.checked);
    }
    // Reached both by a file that could not be decoded and by one that was refused. The user sees
    // the same message for either; the reason for a refusal goes to the log.
    if (!checked) {
        LayoutBackup::dialogs().warn(failed, LayoutBackup::describe(LayoutBackup::BackupError::unreadable));
        return;
    }
    LayoutBackup::importChecked(*checked, fileName);
}

} // namespace qv
