#pragma once

#include <QByteArray>
#include <QFile>
#include <algorithm>

namespace qv::platform {

// Up to `cap` + 1 bytes of an open file; one more than the cap shows the file
// is too long. Reserved by the file's own size, not the cap: QIODevice::read(n)
// reserves n whole, and once freed a block of the cap raises malloc's
// thresholds for the whole program. A file that reports no size (/proc) or grew
// since is read on up to the cap.
inline QByteArray readUpTo(QFile& file, qint64 cap)
{
    const qint64 size = std::clamp<qint64>(file.size(), 0, cap);
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size && bytes.size() <= cap)
        bytes += file.read(cap + 1 - bytes.size());
    return bytes;
}

} // namespace qv::platform
