/*
 * Collects backup facts from GSettings keys, a JSON settings file, the mount table and /proc. A
 * file system UUID becomes a mount by resolving both its by-uuid link and each mount's source to
 * real paths and comparing them. timeshift() goes on from that mount to the newest dated folder,
 * with snapshotTime() reading the names. The functions keep no state of their own between calls,
 * and what can't be read comes back as an empty optional, false or a smaller set.
 */
#include "platform/BackupTools.h"
#include "platform/FileBytes.h"

#include "platform/GSettingsReader.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform::BackupTools {

namespace {

std::optional<QString> textKey(const GSettingsReader::Values& values, const QString& key)
{
    const auto it = values.text.constFind(key);
    if (it == values.text.cend())
        return std::nullopt;
    return *it;
}

// Settings files and folder names are read with a cap: they are small.
constexpr qint64 kSettingsCap = 256 * 1024;
// Bounds the folder names looked at in one call, whether or not they parse as a time.
constexpr int kSnapshotCap = 5000;

} // namespace

std::optional<DejaDup> dejaDup()
{
    const auto main = GSettingsReader::read(QStringLiteral("org.gnome.DejaDup"),
                                            {QStringLiteral("last-backup"), QStringLiteral("last-run"), QStringLiteral("backend")});
    if (!main)
        return std::nullopt;
    DejaDup d;
    d.lastBackup = textKey(*main, QStringLiteral("last-backup"));
    d.lastRun = textKey(*main, QStringLiteral("last-run"));
    d.backend = textKey(*main, QStringLiteral("backend"));
    // The drive keys live in a schema of their own. When it can't be read, the drive fields stay
    // empty and the rest still counts.
    if (const auto drive = GSettingsReader::read(QStringLiteral("org.gnome.DejaDup.Drive"), {QStringLiteral("uuid"), QStringLiteral("name")})) {
        d.driveUuid = textKey(*drive, QStringLiteral("uuid"));
        d.driveName = textKey(*drive, QStringLiteral("name"));
    }
    return d;
}

bool uuidMounted(const QString& uuid, const QString& mountinfo, const QString& byUuid)
{
    // The UUID becomes one path component below, so a slash or a leading dot, as in "../sda1",
    // must not lead out of the folder.
    if (uuid.isEmpty() || uuid.contains(QLatin1Char('/')) || uuid.startsWith(QLatin1Char('.')))
        return false;
    const QString device = QFileInfo(QDir(byUuid).filePath(uuid)).canonicalFilePath();
    // canonicalFilePath() is empty for a path that doesn't exist. Without this return, an unknown
    // UUID would equal any mount whose source is no real path, such as "proc".
    if (device.isEmpty())
        return false;
    for (const MountTable::Mount& m : MountTable::read(mountinfo))
        if (QFileInfo(m.source).canonicalFilePath() == device)
            return true;
    return false;
}

std::optional<QDateTime> snapshotTime(const QString& name)
{
    if (name.size() != 19)
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(name, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

std::optional<Timeshift> timeshift(const QString& settingsFile, const QString& mountinfo)
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kSettingsCap)
        return std::nullopt;
    // The cap is passed again because the file can grow after the size check.
    const QByteArray bytes = readUpTo(file, kSettingsCap);
    // The last argument turns exceptions off: bad JSON gives a discarded value, tested next.
    const auto doc = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    const auto it = doc.find("backup_device_uuid");
    if (it == doc.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    Timeshift t;
    t.deviceUuid = QString::fromStdString(it->get<std::string>()).left(64);
    const QString device = QFileInfo(QStringLiteral("/dev/disk/by-uuid/") + t.deviceUuid).canonicalFilePath();
    if (!device.isEmpty() && !t.deviceUuid.contains(QLatin1Char('/')))
        for (const MountTable::Mount& m : MountTable::read(mountinfo))
            if (QFileInfo(m.source).canonicalFilePath() == device) {
                t.mount = m.path;
                break;
            }
    if (t.mount) {
        QDir snapshots(QDir(*t.mount).filePath(QStringLiteral("timeshift/snapshots")));
        if (snapshots.isReadable() && snapshots.exists()) {
            t.snapshotsReadable = true;
            int seen = 0;
            for (const QString& name : snapshots.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
                // Counted before the name is parsed, so folders with other names use up the cap
                // too.
                if (++seen > kSnapshotCap)
                    break;
                if (const auto when = snapshotTime(name); when && (!t.latestSnapshot || *when > *t.latestSnapshot))
                    t.latestSnapshot = when;
            }
        }
    }
    return t;
}

QSet<QString> runningOf(const QStringList& names, const QString& proc)
{
    QSet<QString> found;
    // The owner of a process's /proc folder tells whose process it is; other users' processes are
    // skipped.
    const uid_t me = ::getuid();
    const QDir dir(proc);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toInt(&number);
        if (!number)
            continue;
        const QString path = dir.filePath(entry);
        struct stat info {};
        // A process may end between the listing and this call. It is then skipped, as it is when
        // comm no longer opens.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != me)
            continue;
        QFile comm(path + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // comm ends in a newline, hence the trim. Linux cuts the name to 15 bytes, so a longer
        // entry in `names` can't match.
        const QString name = QString::fromUtf8(comm.read(64)).trimmed();
        if (names.contains(name))
            found.insert(name);
    }
    return found;
}

} // namespace qv::platform::BackupTools
