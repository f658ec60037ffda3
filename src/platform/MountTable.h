#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv::platform {

// The local file systems mounted now, from a mountinfo file, sized with
// statvfs. Pseudo, network and system mounts are left out.
namespace MountTable {

struct Mount {
    QString path;   // the mount point, "\040" and friends decoded
    QString source; // the device, e.g. "/dev/nvme0n1p2"
    QString type;   // the file system
    friend bool operator==(const Mount&, const Mount&) = default;
};

// Every line of the file that names a local block file system, first
// mount of a device and mount point only.
QList<Mount> read(const QString& mountinfo = QStringLiteral("/proc/self/mountinfo"));
// One line's fields, decoded; none when it is not a mountinfo line.
std::optional<Mount> parseLine(const QByteArray& line);
// Whether a mount point is one the system keeps for itself (/boot, /efi,
// snaps and the like).
bool isSystemPath(const QString& path);
bool isLocalType(const QString& type);

struct Capacity {
    qint64 total = 0, free = 0, available = 0; // bytes
};
std::optional<Capacity> capacity(const QString& path);

} // namespace MountTable

} // namespace qv::platform
