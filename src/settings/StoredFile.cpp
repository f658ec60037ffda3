#include "StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::StoredFile {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString tooLargeText(qint64 maxBytes)
{
    return QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
}

} // namespace

ReadBytes read(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return {ReadStatus::Missing, {}, {}, false};
        return {ReadStatus::Unreadable, {}, systemError(code), false};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReadStatus::Unreadable, {}, QStringLiteral("not a regular file"), false};
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return {ReadStatus::Unreadable, {}, tooLargeText(maxBytes), true};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {ReadStatus::Unreadable, {}, file.errorString(), false};
    }
    ReadBytes out;
    // Sized by the file, not the cap: a buffer of the cap would be allocated
    // whole for every small file. One more byte shows a file that grew since.
    out.bytes = file.read(std::min<qint64>(st.st_size, maxBytes) + 1);
    if (out.bytes.size() > st.st_size && out.bytes.size() <= maxBytes)
        out.bytes += file.read(maxBytes + 1 - out.bytes.size());
    if (out.bytes.size() > maxBytes)
        return {ReadStatus::Unreadable, {}, tooLargeText(maxBytes), true};
    if (file.error() != QFileDevice::NoError)
        return {ReadStatus::Unreadable, {}, file.errorString(), false};
    out.status = ReadStatus::Ok;
    return out;
}

bool writeAtomic(const QString& path, const QByteArray& bytes, QString* error, Access access)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // stat follows links: a link to a device is refused like the device itself.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(QStringLiteral("the path names something that is not a regular file"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Set on the temporary file, so the data is never readable by others,
    // not even for the moment before the rename.
    if (access == Access::Private && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    return true;
}

} // namespace qv::StoredFile
