#include "platform/TrashFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv::platform::TrashFolder {

namespace {

using Clock = std::chrono::steady_clock;

// Folders are opened relative to their parent and never through a link, so a
// folder swapped for a link mid-walk is not entered; O_NONBLOCK keeps a FIFO
// that took a folder's place from holding the open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool isDots(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

DIR* openFolder(int parent, const char* name)
{
    const int fd = ::openat(parent, name, kFolderFlags);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

qint64 allocated(const struct stat& st)
{
    return qint64(st.st_blocks) * 512;
}

qint64 nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Adds what lies below the folder `name` of `parent` to `total`; false when
// the deadline passed first. Folders that cannot be opened add nothing more.
bool addFolder(int parent, const char* name, Clock::time_point deadline, qint64& total)
{
    std::vector<DIR*> open;
    if (DIR* first = openFolder(parent, name))
        open.push_back(first);
    bool inTime = true;
    while (!open.empty() && inTime) {
        DIR* here = open.back();
        const dirent* entry = ::readdir(here);
        if (!entry) {
            ::closedir(here);
            open.pop_back();
            continue;
        }
        if (isDots(entry->d_name))
            continue;
        if (Clock::now() > deadline) {
            inTime = false;
            break;
        }
        struct stat st {};
        if (::fstatat(::dirfd(here), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total += allocated(st);
        if (S_ISDIR(st.st_mode))
            if (DIR* inner = openFolder(::dirfd(here), entry->d_name))
                open.push_back(inner);
    }
    for (DIR* d : open)
        ::closedir(d);
    return inTime;
}

// A folder of the user's own in the Trash that lacks the owner's read, write
// or search right gets them, so that what is inside can go.
void openUp(int parent, const char* name, const struct stat& st)
{
    if ((st.st_mode & S_IRWXU) != S_IRWXU && st.st_uid == ::geteuid())
        ::fchmodat(parent, name, (st.st_mode & 07777) | S_IRWXU, 0);
}

// Removes the folder `name` of `parent` with everything in it, depth first,
// links as links. True when it is gone.
bool removeFolder(int parent, const char* name)
{
    struct Level {
        DIR* dir;
        std::string name; // in the level above (the first: in `parent`)
        bool progressed = false;
    };
    struct stat top {};
    if (::fstatat(parent, name, &top, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    openUp(parent, name, top);
    std::vector<Level> levels;
    if (DIR* first = openFolder(parent, name))
        levels.push_back({first, name});
    else
        return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
    bool whole = true;
    while (!levels.empty()) {
        Level& here = levels.back();
        const int fd = ::dirfd(here.dir);
        const dirent* entry = ::readdir(here.dir);
        if (entry) {
            if (isDots(entry->d_name))
                continue;
            struct stat st {};
            if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                openUp(fd, entry->d_name, st);
                if (DIR* inner = openFolder(fd, entry->d_name)) {
                    here.progressed = true;
                    levels.push_back({inner, entry->d_name});
                } else if (::unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0) {
                    whole = false;
                }
            } else if (::unlinkat(fd, entry->d_name, 0) == 0) {
                here.progressed = true;
            } else {
                whole = false;
            }
            continue;
        }
        // The folder is read through: it goes once it is empty. Entries
        // removed while reading may hide others; one more pass finds them.
        const int above = levels.size() > 1 ? ::dirfd(levels[levels.size() - 2].dir) : parent;
        if (::unlinkat(above, here.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
            ::closedir(here.dir);
            levels.pop_back();
        } else if (errno == ENOTEMPTY && here.progressed) {
            here.progressed = false;
            ::rewinddir(here.dir);
        } else {
            whole = false;
            ::closedir(here.dir);
            levels.pop_back();
        }
    }
    return whole;
}

} // namespace

QString homeTrash()
{
    const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    const QString base = QDir::isAbsolutePath(data) ? data : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Trash");
}

Reading read(const QString& trash, std::optional<qint64> previousModified, std::chrono::milliseconds sizeBudget)
{
    const Clock::time_point deadline = Clock::now() + sizeBudget;
    const QByteArray files = QFile::encodeName(trash + QStringLiteral("/files"));
    Reading r;
    struct stat link {};
    if (::lstat(files.constData(), &link) != 0 && errno == ENOENT) {
        // No Trash yet, or no files folder in it: nothing was thrown away.
        r.outcome = Reading::Outcome::read;
        r.bytes = 0;
        return r;
    }
    const int fd = ::open(files.constData(), kFolderFlags);
    if (fd < 0)
        return r;
    struct stat folder {};
    if (::fstat(fd, &folder) != 0) {
        ::close(fd);
        return r;
    }
    r.modified = nanoseconds(folder.st_mtim);
    if (previousModified && *previousModified == *r.modified) {
        ::close(fd);
        r.outcome = Reading::Outcome::unchanged;
        return r;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return r;
    }
    qint64 total = 0;
    bool sizing = true;
    bool listed = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            listed = errno == 0;
            break;
        }
        if (isDots(entry->d_name))
            continue;
        ++r.items;
        if (!sizing)
            continue;
        if (Clock::now() > deadline) {
            sizing = false;
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        total += allocated(st);
        if (S_ISDIR(st.st_mode))
            sizing = addFolder(::dirfd(dir), entry->d_name, deadline, total);
    }
    ::closedir(dir);
    if (!listed)
        return Reading{};
    r.outcome = Reading::Outcome::read;
    if (sizing)
        r.bytes = total;
    return r;
}

bool empty(const QString& trash)
{
    const QByteArray root = QFile::encodeName(trash);
    const int rootFd = ::open(root.constData(), kFolderFlags);
    if (rootFd < 0)
        return errno == ENOENT;
    bool whole = true;
    if (DIR* files = openFolder(rootFd, "files")) {
        const int fd = ::dirfd(files);
        // Names first, then removal: the listing is not disturbed by it.
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(files))
            if (!isDots(entry->d_name))
                names.emplace_back(entry->d_name);
        for (const std::string& name : names) {
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const bool gone = S_ISDIR(st.st_mode) ? removeFolder(fd, name.c_str()) : ::unlinkat(fd, name.c_str(), 0) == 0;
            whole = whole && gone;
        }
        // A record goes with its entry: what could not be removed can still be restored.
        if (DIR* info = openFolder(rootFd, "info")) {
            const int infoFd = ::dirfd(info);
            std::vector<std::string> records;
            while (const dirent* entry = ::readdir(info))
                if (!isDots(entry->d_name))
                    records.emplace_back(entry->d_name);
            static const std::string suffix = ".trashinfo";
            for (const std::string& record : records) {
                struct stat st {};
                if (::fstatat(infoFd, record.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                    continue;
                if (record.size() > suffix.size() && record.compare(record.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    const std::string entry = record.substr(0, record.size() - suffix.size());
                    struct stat left {};
                    if (::fstatat(fd, entry.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0)
                        continue;
                }
                ::unlinkat(infoFd, record.c_str(), 0);
            }
            ::closedir(info);
        }
        ::closedir(files);
    } else if (errno != ENOENT) {
        whole = false;
    }
    ::unlinkat(rootFd, "directorysizes", 0);
    ::close(rootFd);
    return whole;
}

} // namespace qv::platform::TrashFolder
