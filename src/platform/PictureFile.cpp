/*
 * Opens picture files while refusing anything but regular files. open checks the type on the
 * descriptor itself, and head reads through open and so keeps the same rule.
 */
#include "platform/PictureFile.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform::PictureFile {

bool isRegular(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<QFile> open(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    // Non-blocking for the open only: a FIFO would otherwise hold the open until a writer came.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // fstat asks about the file now held, so replacing the path after the open cannot change the
    // answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    // After a successful open the QFile owns the descriptor and closes it; after a failure it is
    // closed by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

QByteArray head(const QString& path, qint64 limit)
{
    const auto file = open(path);
    return file ? file->read(std::max<qint64>(limit, 0)) : QByteArray();
}

} // namespace qv::platform::PictureFile
