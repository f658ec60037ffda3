/*
 * Turns a typed path into a file's status, bytes or parsed data, and keeps the list of widget and
 * file pairs the user confirmed. Control runs in layers: refresh asks stamp and goes on to
 * document if the stamp moved, document calls contents, and contents asks stamp before it opens
 * the file. A failure at one layer is handed up as it is, so the message stays that of the first
 * check that refused. These readers do not consult the confirmations; picturePath does, and other
 * callers ask CustomFileAccess::isConfirmed themselves. Confirmations live in the preferences as
 * "UUID|path" entries.
 */
#include "CustomFileSource.h"

#include "CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace CustomFileSource {

namespace {

using FileFailure = CustomSourceFailure;

FileFailure fileFailure(const QString& message) { return FileFailure{message, std::nullopt}; }

FileFailure kindFailure()
{
    return fileFailure(L(QStringLiteral("custom.file.error.kind"),
                     QStringLiteral("Only a regular file can be read, not a folder, a link or a device.")));
}
FileFailure missingFailure()
{
    return fileFailure(L(QStringLiteral("custom.file.error.missing"), QStringLiteral("The file isn’t there any more.")));
}
FileFailure unreadableFailure()
{
    return fileFailure(L(QStringLiteral("custom.file.error.unreadable"), QStringLiteral("The file can’t be read.")));
}
FileFailure tooLarge()
{
    return fileFailure(L(QStringLiteral("custom.file.error.tooBig"), QStringLiteral("The file is larger than %d MB."), 2));
}

// Shared by stamp and contents, so that a path's status and an opened file's status pass the same
// tests. A file of exactly 2097152 bytes passes, one byte more fails.
std::variant<Stamp, FileFailure> judged(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return kindFailure();
    if (info.st_size > largestFile)
        return tooLarge();
    // Size and time alone could match after one file is moved over another; the inode tells the
    // two apart.
    return Stamp{qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_size), qint64(info.st_ino)};
}

// Pseudo-file trees whose "regular" files hold the system's and other
// programs' secrets (environments, keys): never a widget's source.
bool isSystemPath(const QString& path)
{
    for (const char* root : {"/dev", "/proc", "/sys", "/run"}) {
        const QLatin1String r(root);
        // The slash keeps the match at a folder boundary: "/run/x" is refused, "/runner/x" is not.
        if (path == r || path.startsWith(r + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The bodies of "{…}" and "[…]" runs, as the never-leaves rule reads them.
QStringList references(const QString& text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto isBracket = [](QChar c) {
        return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']');
    };
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('{') && c != QLatin1Char('[')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && !isBracket(text[j]))
            ++j;
        QString body = text.mid(i + 1, j - i - 1);
        while (body.startsWith(QLatin1Char(' ')))
            body.remove(0, 1);
        while (body.endsWith(QLatin1Char(' ')))
            body.chop(1);
        if (!body.isEmpty())
            out.append(body);
        // Goes on at the bracket that ended the run, because it may open the next one.
        i = std::max(j, i + 1);
    }
    return out;
}

} // namespace

QString expanded(const QString& path)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return {};
    // Expands the user's own "~" only; "~bob/x" stays as typed and, having no leading slash, is
    // returned as a relative path that isPlausible refuses.
    if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    if (!p.startsWith(QLatin1Char('/')))
        return p;
    // Works on the text alone: "/a/../b" becomes "/b", and links are not resolved.
    return QDir::cleanPath(p);
}

QString abbreviated(const QString& path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Judges the text without touching the disk. A relative path, a bare "~" and the root are refused.
bool isPlausible(const std::optional<QString>& path)
{
    if (!path)
        return false;
    const QString t = path->trimmed();
    if (!t.startsWith(QLatin1Char('/')) && !t.startsWith(QLatin1String("~/")))
        return false;
    // A zero character would end the C string given to lstat and open early, so another path than
    // the judged one would be used.
    if (t.contains(QChar(0)) || t.size() > longestPath)
        return false;
    // The system folders are tested after cleaning, so "/tmp/../proc/x" is seen as "/proc/x" and
    // refused.
    const QString e = expanded(t);
    return e.startsWith(QLatin1Char('/')) && e != QLatin1String("/") && !isSystemPath(e);
}

CustomFormat format(const QString& fileName)
{
    // Only the last extension counts, in either case: "a.JSON" is json, "a.json.txt" is text.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("json") || ext == QLatin1String("geojson"))
        return CustomFormat::json;
    if (ext == QLatin1String("csv") || ext == QLatin1String("tsv"))
        return CustomFormat::csv;
    return CustomFormat::text;
}

std::variant<Stamp, FileFailure> stamp(const QString& path)
{
    if (!isPlausible(path))
        return kindFailure();
    const QByteArray native = QFile::encodeName(expanded(path));
    struct stat info {};
    // lstat looks at a link itself, not its target, so judged refuses a link as the wrong kind.
    // ENOTDIR means that a parent in the path is no folder, which counts as missing too.
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? missingFailure() : unreadableFailure();
    return judged(info);
}

std::variant<Contents, FileFailure> contents(const QString& path)
{
    // Asked before opening, since merely opening a device can have an effect.
    const auto first = stamp(path);
    if (const auto* f = std::get_if<FileFailure>(&first))
        return *f;
    const QByteArray native = QFile::encodeName(expanded(path));
    int fd;
    do {
        // O_NONBLOCK keeps a pipe without a writer from blocking the call, O_NOFOLLOW makes a link
        // in the last place fail with ELOOP, and O_CLOEXEC keeps the descriptor out of programs
        // started later.
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return missingFailure();
        if (errno == ELOOP)
            return kindFailure();
        return unreadableFailure();
    }
    // Closes the descriptor on each return below, failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // The path may name another file since the first check, so the opened file itself is judged
    // again.
    if (::fstat(fd, &info) != 0)
        return unreadableFailure();
    const auto opened = judged(info);
    if (const auto* f = std::get_if<FileFailure>(&opened))
        return *f;
    QByteArray data;
    data.reserve(qsizetype(std::min<qint64>(info.st_size, largestFile)) + 1);
    char buffer[readChunk];
    // Reads up to one byte past the limit: a file that grew after fstat reaches 2097153 bytes and
    // is refused instead of being cut short unnoticed.
    while (data.size() <= largestFile) {
        const qint64 want = std::min<qint64>(readChunk, largestFile + 1 - data.size());
        const ssize_t got = ::read(fd, buffer, size_t(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return unreadableFailure();
        }
        if (got == 0)
            break;
        data.append(buffer, qsizetype(got));
    }
    if (data.size() > largestFile)
        return tooLarge();
    // The stamp was taken before the reading, so a write during it normally shows up as a changed
    // stamp at the next refresh.
    return Contents{data, std::get<Stamp>(opened)};
}

std::variant<Document, FileFailure> document(const QString& path, std::optional<CustomFormat> chosen)
{
    auto read = contents(path);
    if (const auto* f = std::get_if<FileFailure>(&read))
        return *f;
    // Without a chosen format the data is read as JSON; the file's extension is not consulted
    // here. A file set to rss is parsed as plain text.
    CustomFormat parseAs = chosen.value_or(CustomFormat::json);
    if (parseAs == CustomFormat::rss)
        parseAs = CustomFormat::text;
    const Contents& c = std::get<Contents>(read);
    if (auto json = CustomJSON::fromData(c.data, rawValue(parseAs)))
        return Document{std::move(*json), c.stamp};
    return fileFailure(L(QStringLiteral("custom.file.error.format"), QStringLiteral("The file can’t be read as %@."),
                     title(parseAs)));
}

Refresh refresh(const QString& path, std::optional<CustomFormat> chosen, const std::optional<Stamp>& kept)
{
    const auto now = stamp(path);
    if (const auto* f = std::get_if<FileFailure>(&now))
        return *f;
    // A failed status is returned before this comparison, so a vanished file is never reported as
    // unchanged. Without a kept stamp the file is always read.
    if (kept && std::get<Stamp>(now) == *kept)
        return Unchanged{};
    // The document brings the stamp of the bytes it was parsed from, which may be newer than
    // `now`.
    auto read = document(path, chosen);
    if (auto* d = std::get_if<Document>(&read))
        return std::move(*d);
    return std::get<FileFailure>(read);
}

bool reads(const std::optional<QString>& text, const QSet<QString>& fileSources)
{
    if (!text || fileSources.isEmpty())
        return false;
    for (const QString& body : references(*text)) {
        const QString base = CustomTokens::split(body).base.toLower();
        // An item reference names no source, so it counts as file data as soon as one file source
        // exists.
        if (base == QLatin1String("item") || base.startsWith(QLatin1String("item:")))
            return true;
        if (base == QLatin1String("data") || base.startsWith(QLatin1String("data:"))
            || base.startsWith(QLatin1String("data|"))) {
            // The main source goes by the empty name in the set.
            if (fileSources.contains(QString()))
                return true;
            continue;
        }
        if (base.startsWith(QLatin1String("data."))) {
            // Skips the five characters of "data." and cuts at the first ":" or "|":
            // "data.stocks:price" asks for "stocks". The text was lowercased, so names in the set
            // match only in lower case.
            QString name = base.mid(5);
            const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[:|]")));
            if (end >= 0)
                name.truncate(end);
            if (fileSources.contains(name))
                return true;
        }
    }
    return false;
}

QStringList pictureFolders()
{
    QStringList out;
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                  QDir::homePath() + QStringLiteral("/Pictures")}) {
        if (folder.isEmpty())
            continue;
        // Empty for a folder that doesn't exist, which is then skipped. Resolved paths also let
        // two names of one folder count once.
        const QString real = QFileInfo(folder).canonicalFilePath();
        // The home folder itself is no picture folder (a missing XDG entry falls back to it).
        if (!real.isEmpty() && real != QLatin1String("/") && real != QFileInfo(QDir::homePath()).canonicalFilePath()
            && !out.contains(real))
            out.append(real);
    }
    return out;
}

std::optional<QString> picturePath(const QUuid& widget, const QString& path)
{
    const QString typed = path.trimmed();
    if (!isPlausible(typed))
        return std::nullopt;
    // Links are allowed here, unlike in stamp, so the system folders are tested again on the
    // target: a link in the home folder may lead into "/proc".
    const QString real = QFileInfo(expanded(typed)).canonicalFilePath();
    if (real.isEmpty() || isSystemPath(real))
        return std::nullopt;
    const QFileInfo info(real);
    if (!info.isFile())
        return std::nullopt;
    // A confirmation of the typed path or of the file it leads to is enough.
    if (CustomFileAccess::isConfirmed(widget, typed) || CustomFileAccess::isConfirmed(widget, real))
        return real;
    for (const QString& folder : pictureFolders())
        if (real.startsWith(folder + QLatin1Char('/')))
            return real;
    return std::nullopt;
}

} // namespace CustomFileSource

namespace CustomFileAccess {

namespace {

QString entry(const QUuid& widget, const QString& path)
{
    // The path is stored expanded, so "~/a.csv" and its full form share one entry.
    return CustomWidgetDefinition::uuidText(widget) + QLatin1Char('|') + CustomFileSource::expanded(path);
}

QStringList chosen() { return Preferences::standard().stringList(preferenceKey()); }

} // namespace

QString preferenceKey() { return QStringLiteral("custom.fileSources.chosen"); }

bool isConfirmed(const QUuid& widget, const std::optional<QString>& path)
{
    if (!CustomFileSource::isPlausible(path))
        return false;
    return chosen().contains(entry(widget, *path));
}

// Also keeps the host confirmations, under their own key. New entries go to the end, so with 401
// in the list mid(1) drops the oldest.
void remember(const QString& key, const QString& e)
{
    QStringList list = Preferences::standard().stringList(key);
    if (list.contains(e))
        return;
    list.append(e);
    if (list.size() > kept)
        list = list.mid(list.size() - kept);
    Preferences::standard().setValue(key, list);
}

void confirm(const QUuid& widget, const QString& path)
{
    if (CustomFileSource::isPlausible(path))
        remember(preferenceKey(), entry(widget, path));
}

void copy(const QUuid& from, const QUuid& to)
{
    const QString prefix = CustomWidgetDefinition::uuidText(from) + QLatin1Char('|');
    // Loops over its own copy of the list, which confirm may rewrite meanwhile.
    for (const QString& e : chosen())
        if (e.startsWith(prefix))
            confirm(to, e.mid(prefix.size()));
}

} // namespace CustomFileAccess
} // namespace qv
