#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Reading and writing the files the application keeps (documents, preferences,
// pictures). Only regular files are read or replaced: a pipe, a device or a
// folder at the path is never opened for reading, never waited on, and never
// replaced by a write.
namespace StoredFile {

enum class ReadStatus { Missing, Ok, Unreadable };

struct ReadBytes {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    QString error;         // why the file could not be read, for Unreadable
    bool tooLarge = false; // Unreadable only because it is larger than the cap
};

// The whole file when it is a regular file of at most `maxBytes`. The file is
// opened without blocking and checked on the open descriptor, so a FIFO put in
// its place is reported as Unreadable at once.
ReadBytes read(const QString& path, qint64 maxBytes);

// Who may read a written file: only the user (the default: the data files
// hold the user's places and names), or everyone the umask lets in (pictures
// made to be shared).
enum class Access { Private, Shared };

// Writes `bytes` atomically (a temporary file in the same folder, flushed, then
// renamed over the target). A target that exists and is not a regular file (a
// device, a pipe, a folder, a link to one of them) is refused. A private file
// is left readable by its owner alone (0600), also when it was more open
// before. Returns false with `error` set on failure; the old file is then
// untouched.
bool writeAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                 Access access = Access::Private);

} // namespace StoredFile
} // namespace qv
