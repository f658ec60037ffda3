#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace qv {

class BackupDialogs;
class Preferences;

// The whole setup in one ".qvnlayout" document and back: the configuration
// files of the data folder, the generated wallpapers and the portable
// preferences. Putting one back checks everything first, keeps the current
// setup as a backup, writes the files and restarts the application, so every
// store reads its state afresh. Main thread only.
namespace LayoutBackup {

struct Snapshot {
    qint64 format = 1;
    QString appVersion;
    QDateTime exportedAt; // UTC, whole seconds
    QMap<QString, QByteArray> files;
    QMap<QString, QByteArray> wallpapers;
    QByteArray defaults; // Preferences::writeJsonMap of the portable keys
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

enum class BackupError { unreadable, wrongFormat, newerFormat };
// The localised sentence of an error.
QString describe(BackupError error);

// Where a document came from: a file the user picked is outside input; the
// application's own backups and rollbacks are not.
enum class Origin { picked, own };

// The carried configuration files, in the order they are read, written and deleted.
const QStringList& configurationFiles();

inline constexpr qint64 MaxDocumentBytes = 256LL * 1024 * 1024;
inline constexpr qint64 MaxCarriedFileBytes = 16LL * 1024 * 1024;
inline constexpr qint64 MaxWallpaperBytes = 64LL * 1024 * 1024;

// What the portable preferences are about, as a load confirmation names them.
enum class PreferenceGroup { look, glass, palettes, energy, language, window, sidebar, backups };
// The localised words of a group ("glass", "energy mode", ...).
QString describe(PreferenceGroup group);

// The one list of preferences a snapshot carries, written and read alike:
// the look, glass, palettes, energy mode, language, window, sidebar and backup
// choices. Every other key stays on this computer, whoever wrote the file:
// service addresses and host tables, tool paths, accounts, approvals,
// consents, seen-marks and the program's own bookkeeping. Widget settings
// travel inside grid.json.
struct PortablePreference {
    const char* key;
    PreferenceGroup group;
};
const QList<PortablePreference>& portablePreferences();
// The group of a key of that list; none for any other key.
std::optional<PreferenceGroup> portableGroup(const QString& key);
// Whether a preference key travels in snapshots.
bool isPortableDefault(const QString& key);

// Whether a setup holds anything of the user's, by the names of its carried
// files and its preference keys: a launch writes the profile list and the
// display memory by itself, everything else comes from a change.
bool holdsUserSetup(const QStringList& fileNames, const QStringList& preferenceKeys);

// The current setup; none (with the reason) when the preferences cannot be written out.
std::optional<Snapshot> makeSnapshot(bool includeWallpapers, QString* why = nullptr);
QByteArray encode(const Snapshot& snapshot);

struct Decoded {
    std::optional<Snapshot> snapshot;
    BackupError error = BackupError::wrongFormat;
};
Decoded decode(QByteArray bytes);
// Reads (at most MaxDocumentBytes, regular files only) and decodes a file.
Decoded readFile(const QString& path);

// What a list of backups shows of a file, read without decoding it whole.
struct Summary {
    QDateTime exportedAt;
    int widgets = 0; // the objects in the carried grid's instances; 0 for an unreadable grid
    bool holdsUserSetup = false; // by holdsUserSetup of its files and portable preferences
    friend bool operator==(const Summary&, const Summary&) = default;
};
// The syntax and members are checked as decode does, but of the carried files
// only the grid is decoded: a file spoiled elsewhere is found when it is loaded.
// None when decode would refuse it for its syntax, members, date or format.
std::optional<Summary> readSummary(const QString& path);

// A snapshot that passed every check, ready to be applied.
struct Checked {
    Snapshot snapshot;
    QVariantMap defaults; // the portable ones only
    Origin origin = Origin::own;
    bool carriesCustomWidgets = false;
    int widgets = 0;       // the carried grid's instances
    int keptHere = 0;      // preferences in the file that are not portable, left as they are
};
// What a picked file sets, for its confirmation: its widgets, the groups of
// the preferences it sets and how many of its preferences stay as they are.
QString describeContents(const Checked& checked);
struct CheckResult {
    std::optional<Checked> checked;
    QString problem; // why it was refused, naming no path
};
// Every carried file through its owner's reader, every wallpaper a PNG under a
// plain name (other names are dropped), the preferences typed and only the
// portable ones kept. A picked file loses click actions other than web and own
// links, lock-screen showing of kinds with a privacy note, and launchers of
// desktop entries outside the XDG application folders; its commands are held.
CheckResult check(Snapshot snapshot, Origin origin);

// Writes "Backups/before-import-<stamp>.qvnlayout"; false with the reason on failure.
bool backUpCurrentSetup(QString* why = nullptr);
// The folder of the backups, made with mode 0700; empty (with the reason) when
// it cannot be made or is not a plain folder.
QString backupsFolder(QString* why = nullptr);
// Writes the files, wallpapers and preferences, then syncs the preferences;
// false with the reason at the first failure.
bool apply(const Checked& checked, QString* why = nullptr);

// The whole load after the user's choice (and, for a picked file, the
// confirmation): before-import backup, apply with a rollback on failure, and
// the restart. False after a failure (the alert was shown).
bool importChecked(const Checked& checked, const QString& fileName);

// Starts the application again once this process (and the other process of
// the split mode) has ended, and ends this process at once.
void relaunch();

QString exportInteractively();
void importInteractively();

// Seams: the dialogs, the restart and the clock (tests).
void setDialogs(BackupDialogs* dialogs);
BackupDialogs& dialogs();
void setRelauncher(std::function<void()> relaunch);
void setClock(std::function<QDateTime()> now);
QDateTime now();

} // namespace LayoutBackup
} // namespace qv
