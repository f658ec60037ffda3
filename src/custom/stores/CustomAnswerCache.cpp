#include "CustomAnswerCache.h"

#include "settings/AppPaths.h"
#include "settings/StoredFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimeZone>
#include <algorithm>
#include <climits>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace {

QDateTime modifiedAt(const struct stat& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                          QTimeZone::utc());
}

bool lstatOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The folder as the cache may use it: a real folder, not a link to one.
bool isRealFolder(const QString& path)
{
    struct stat st {};
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

// Removes a file or link of the folder; a folder under that name stays.
void removeEntry(const QString& folder, const QString& name)
{
    if (!isRealFolder(folder))
        return;
    const QString path = folder + QLatin1Char('/') + name;
    struct stat st {};
    if (lstatOf(path, st) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        ::unlink(QFile::encodeName(path).constData());
}

void pruneFolder(const QString& folder, const QDateTime& now)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    QList<CustomAnswerCache::Listed> listing;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            listing.append({QFile::decodeName(name), std::nullopt});
            continue;
        }
        // Only files and links count; a folder is never entered or removed.
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
            listing.append({QFile::decodeName(name), modifiedAt(st)});
    }
    for (const QString& name : CustomAnswerCache::pruned(listing, now)) {
        const QByteArray n = QFile::encodeName(name);
        struct stat st {};
        if (::fstatat(dirFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlinkat(dirFd, n.constData(), 0);
    }
    ::closedir(dir);
}

} // namespace

CustomAnswerCache::CustomAnswerCache(const QString& folder, CustomClock clock)
    : m_folder(folder)
    , m_clock(std::move(clock))
    , m_worker(std::make_unique<QThreadPool>())
{
    m_worker->setMaxThreadCount(1);
    m_worker->setObjectName(QStringLiteral("quorvane.custom-answers"));
}

CustomAnswerCache::~CustomAnswerCache()
{
    m_worker->waitForDone();
}

QString CustomAnswerCache::standardFolder()
{
    return AppPaths::appSupportDir() + QStringLiteral("/custom-answers");
}

QString CustomAnswerCache::fileName(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex())
           + QStringLiteral(".json");
}

QString CustomAnswerCache::file(const QString& key) const
{
    return m_folder + QLatin1Char('/') + fileName(key);
}

std::optional<CustomJSON> CustomAnswerCache::read(const QString& key, const QDateTime& now) const
{
    if (!isRealFolder(m_folder))
        return std::nullopt;
    const QString path = file(key);
    struct stat st {};
    // A link is never followed, a pipe or folder never opened.
    if (!lstatOf(path, st) || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    if (modifiedAt(st).msecsTo(now) > maxAgeSeconds * 1000)
        return std::nullopt;
    const StoredFile::ReadBytes bytes = StoredFile::read(path, maxBytes);
    if (bytes.status != StoredFile::ReadStatus::Ok)
        return std::nullopt;
    return CustomJSON::fromJSON(bytes.bytes);
}

void CustomAnswerCache::write(const CustomJSON& json, const QString& key)
{
    const QString folder = m_folder;
    const QString name = fileName(key);
    CustomClock clock = m_clock;
    m_worker->start([json, folder, name, clock] {
        // Only an object or an array is kept; the value language's writer refuses what it could not read back.
        // Written no further than the cap: a larger answer is never held here.
        const std::optional<QByteArray> data =
            json.root().isStructured() ? json.compactData(maxBytes) : std::optional<QByteArray>();
        if (!data) {
            removeEntry(folder, name);
            return;
        }
        struct stat st {};
        if (lstatOf(folder, st)) {
            if (!S_ISDIR(st.st_mode))
                return; // a file or a link where the folder belongs: nothing is written
        } else if (!QDir().mkpath(folder) || !isRealFolder(folder)) {
            return;
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        const QString path = folder + QLatin1Char('/') + name;
        // The save would write through a link; the link goes instead.
        if (lstatOf(path, st) && S_ISLNK(st.st_mode))
            ::unlink(QFile::encodeName(path).constData());
        if (!StoredFile::writeAtomic(path, *data))
            return;
        pruneFolder(folder, customNow(clock));
    });
}

void CustomAnswerCache::waitForWrites()
{
    m_worker->waitForDone();
}

QStringList CustomAnswerCache::pruned(const QList<Listed>& listing, const QDateTime& now)
{
    QList<Listed> sorted = listing;
    const auto when = [](const Listed& l) { return l.modified ? l.modified->toMSecsSinceEpoch() : LLONG_MIN; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Listed& a, const Listed& b) { return when(a) > when(b); });
    QStringList out;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const Listed& l = sorted.at(i);
        const bool old = !l.modified || l.modified->msecsTo(now) > maxAgeSeconds * 1000;
        if (i >= maxFiles || old)
            out.append(l.name);
    }
    return out;
}

} // namespace qv
