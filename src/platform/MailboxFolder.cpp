/*
 * Keeps message files in a chain of private folders; each call builds its path from the root and
 * the parts anew and keeps no open descriptor between calls. write() runs prepare() itself and
 * then renames a temporary file into place, while list(), read() and remove() leave making and
 * checking the folders to the caller. The names that list() returns pass the same isPlainName test
 * that read(), remove() and write() apply before they build a path.
 */
#include "MailboxFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

bool writeAll(int fd, const QByteArray& bytes)
{
    // write() may take fewer bytes than offered, so the loop goes on from `done`: of 10 bytes with
    // 6 taken, the next call offers 4 from offset 6. Empty input succeeds without a call.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A plain file name: no separator, not hidden, no control characters.
bool isPlainName(const QString& name)
{
    // The dot rule also covers "." and "..", and without a separator the name cannot lead out of
    // the folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

MailboxFolder::MailboxFolder(QString root, QStringList parts)
    : m_root(std::move(root))
    , m_parts(std::move(parts))
{
}

QString MailboxFolder::path() const
{
    QString out = m_root;
    for (const QString& part : m_parts)
        out += QLatin1Char('/') + part;
    return out;
}

QString MailboxFolder::prepare() const
{
    // Works from the outermost part inwards, so a folder is made only below one that has passed
    // the checks. The root itself is not examined.
    QString current = m_root;
    for (const QString& part : m_parts) {
        current += QLatin1Char('/') + part;
        const QByteArray name = encoded(current);
        struct stat st {};
        // lstat describes a link itself; stat would follow it and the link test below could never
        // match.
        if (::lstat(name.constData(), &st) != 0) {
            if (errno != ENOENT)
                return QStringLiteral("a mailbox folder cannot be examined");
            // EEXIST means that something appeared after the first lstat. The second lstat puts it
            // through the same checks as an entry that was there from the start.
            if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
                return QStringLiteral("a mailbox folder cannot be made");
            if (::lstat(name.constData(), &st) != 0)
                return QStringLiteral("a mailbox folder cannot be examined");
        }
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("a mailbox folder is a symbolic link");
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("a mailbox folder is not a folder");
        if (st.st_uid != ::geteuid())
            return QStringLiteral("a mailbox folder belongs to another user");
        // The mask includes the setuid, setgid and sticky bits, so 0755 and 02700 are both set
        // back to 0700.
        if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
            return QStringLiteral("a mailbox folder cannot be made private");
    }
    return {};
}

MailboxFolder::Listing MailboxFolder::list(const QString& suffix) const
{
    Listing out;
    DIR* dir = ::opendir(encoded(path()).constData());
    if (!dir)
        return out;
    const QByteArray rawSuffix = encoded(suffix);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (!raw.endsWith(rawSuffix))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems do not fill in d_type. The lookup goes through the open directory and
        // does not follow links, so a link to a folder is not taken for a folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        const QString name = QFile::decodeName(raw);
        // Folders are sorted out first, so a folder with a hidden or unreadable name is listed and
        // not passed to unlinkat. Encoding the name again must give the same bytes, or read()
        // would look for a different file.
        if (folder)
            out.folders << name;
        else if (isPlainName(name) && encoded(name) == raw)
            out.names << name;
        else if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++out.deleted;
    }
    ::closedir(dir);
    std::sort(out.names.begin(), out.names.end());
    return out;
}

MailboxFolder::Read MailboxFolder::read(const QString& name, qint64 maxBytes) const
{
    if (!isPlainName(name))
        return {ReadStatus::Failed, {}};
    const QByteArray file = encoded(path() + QLatin1Char('/') + name);
    // Opening a pipe for reading would wait for a writer without O_NONBLOCK; with it the open
    // returns and the S_ISREG test refuses the pipe. O_NOFOLLOW makes a link as the last component
    // fail with ELOOP.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return {ReadStatus::Missing, {}};
        return {errno == ELOOP ? ReadStatus::NotRegular : ReadStatus::Failed, {}};
    }
    Read out;
    struct stat st {};
    // fstat examines the opened file, so the checks and the read concern the same file even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        out.status = ReadStatus::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        out.status = ReadStatus::NotRegular;
    } else if (st.st_size > maxBytes) {
        out.status = ReadStatus::TooLarge;
    } else {
        // One byte of room beyond the cap tells a full file from one too large: with a cap of 100,
        // 100 bytes read are accepted and 101 are not.
        out.bytes.resize(maxBytes + 1);
        qsizetype done = 0;
        out.status = ReadStatus::Ok;
        while (done < out.bytes.size()) {
            const ssize_t n = ::read(fd, out.bytes.data() + done, size_t(out.bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.status = ReadStatus::Failed;
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        out.bytes.truncate(done);
        // The file may have grown since fstat.
        if (out.status == ReadStatus::Ok && done > maxBytes)
            out.status = ReadStatus::TooLarge;
        if (out.status != ReadStatus::Ok)
            out.bytes.clear();
    }
    ::close(fd);
    return out;
}

bool MailboxFolder::remove(const QString& name) const
{
    if (!isPlainName(name))
        return false;
    return ::unlink(encoded(path() + QLatin1Char('/') + name).constData()) == 0;
}

bool MailboxFolder::write(const QString& name, const QByteArray& bytes) const
{
    if (!isPlainName(name) || !prepare().isEmpty())
        return false;
    const QString folder = path() + QLatin1Char('/');
    const QByteArray temp = encoded(folder + QLatin1Char('.') + name + QStringLiteral(".")
                                    + QString::number(QRandomGenerator::global()->generate64(), 36));
    // O_EXCL fails on an existing name, so the bytes go into a file that this call has just made.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    // Closes after a failed write too, and its own result counts because close can report a write
    // error late.
    const bool closed = ::close(fd) == 0;
    // rename replaces an earlier file of that name in one step, so a reader finds either the old
    // content or the new, not a part of it.
    if (!written || !closed || ::rename(temp.constData(), encoded(folder + name).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

} // namespace qv::platform
