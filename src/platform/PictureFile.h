#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

namespace qv::platform::PictureFile {

// Whether `path` names a regular file, links followed: a folder, FIFO,
// socket or device named "x.jpg" is not one, so nothing waits on it.
bool isRegular(const QString& path);

// `path` opened for reading when it is a regular file once open; none
// otherwise. The open itself never waits (a FIFO swapped in after a listing
// is refused, not read).
std::unique_ptr<QFile> open(const QString& path);

// At most `limit` bytes from the start of the regular file `path`; empty
// when it cannot be opened as one.
QByteArray head(const QString& path, qint64 limit);

} // namespace qv::platform::PictureFile
