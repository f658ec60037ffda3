/*
 * Turns the kernel's mount list into the local volumes worth showing a user, and measures them.
 * read() splits the file into lines, has parseLine() pick out and decode the fields, drops foreign
 * types and system paths, then keeps one entry per device and per mount point. capacity() stands
 * apart and asks the file system itself, so its figures are as of the call.
 */
#include "MountTable.h"

#include <QFile>
#include <QSet>
#include <sys/statvfs.h>

namespace qv::platform::MountTable {

namespace {

// The kernel writes space, tab, newline and backslash as three octal digits.
QString decode(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" is octal for 32, a space, so "/media/My\040Disk" gives "/media/My Disk". A
        // backslash without three valid octal digits after it, or with a value above 255, is kept
        // as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int v = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && v < 256) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

} // namespace

bool isLocalType(const QString& type)
{
    static const QSet<QString> local = {
        QStringLiteral("ext2"),  QStringLiteral("ext3"),    QStringLiteral("ext4"),     QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("f2fs"),    QStringLiteral("vfat"),     QStringLiteral("exfat"),
        QStringLiteral("ntfs"),  QStringLiteral("ntfs3"),   QStringLiteral("fuseblk"),  QStringLiteral("hfsplus"),
        QStringLiteral("iso9660"), QStringLiteral("udf"),   QStringLiteral("zfs"),      QStringLiteral("jfs"),
        QStringLiteral("reiserfs"), QStringLiteral("nilfs2"), QStringLiteral("bcachefs"), QStringLiteral("msdos"),
    };
    return local.contains(type);
}

bool isSystemPath(const QString& path)
{
    static const QStringList roots = {QStringLiteral("/boot"), QStringLiteral("/efi"),  QStringLiteral("/snap"),
                                      QStringLiteral("/var"),  QStringLiteral("/usr"),  QStringLiteral("/proc"),
                                      QStringLiteral("/sys"),  QStringLiteral("/dev"),  QStringLiteral("/tmp"),
                                      QStringLiteral("/recovery")};
    // The added slash keeps "/usrdata" from counting as inside "/usr".
    for (const QString& root : roots)
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    // /run holds the system's own mounts, apart from removable media.
    if (path.startsWith(QLatin1String("/run/")) && !path.startsWith(QLatin1String("/run/media/")))
        return true;
    return false;
}

std::optional<Mount> parseLine(const QByteArray& line)
{
    // id parent major:minor root mountpoint options [optional…] - type source superoptions
    const QList<QByteArray> f = line.split(' ');
    // The number of optional fields varies, so the lone "-" is the only fixed mark for what
    // follows. With no optional fields it has index 6, the type index 7 and the source index 8; a
    // line too short for a source is refused.
    const qsizetype dash = f.indexOf("-");
    if (dash < 6 || dash + 2 >= f.size())
        return std::nullopt;
    return Mount{decode(f[4]), decode(f[dash + 2]), QString::fromUtf8(f[dash + 1])};
}

QList<Mount> read(const QString& mountinfo)
{
    QList<Mount> mounts;
    QFile f(mountinfo);
    if (!f.open(QIODevice::ReadOnly))
        return mounts;
    QSet<QString> sources, paths;
    for (const QByteArray& line : f.read(4 << 20).split('\n')) {
        const std::optional<Mount> m = parseLine(line);
        // Filtered before the duplicate check, so a skipped mount claims nothing: a device seen
        // first at /var and then at /home is still listed, at /home.
        if (!m || !isLocalType(m->type) || isSystemPath(m->path))
            continue;
        // Bind mounts and stacked mounts: the first of a device or a path.
        if (sources.contains(m->source) || paths.contains(m->path))
            continue;
        sources.insert(m->source);
        paths.insert(m->path);
        mounts.append(*m);
    }
    return mounts;
}

std::optional<Capacity> capacity(const QString& path)
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return std::nullopt;
    Capacity c;
    // Block counts are in units of f_frsize; widening before the multiplication keeps large
    // volumes from overflowing a narrower type.
    c.total = qint64(s.f_blocks) * qint64(s.f_frsize);
    c.free = qint64(s.f_bfree) * qint64(s.f_frsize);
    // Excludes blocks reserved for privileged users, so it can be smaller than free.
    c.available = qint64(s.f_bavail) * qint64(s.f_frsize);
    return c;
}

} // namespace qv::platform::MountTable
