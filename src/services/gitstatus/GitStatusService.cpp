/*
 * Reads the state of one project folder by running git and turning its output into a
 * GitProjectReading. read() first checks the folder and its ".git" entry without starting a
 * process, then runs git up to three times: config to find filter programs, status with those
 * filters switched off, and log for the commit that status named. parse() and commits() work on
 * bytes alone and decode the status and log output. A failure on the way ends in a Kind that says
 * what was wrong, except that a failed log merely leaves the commits out. The state shared between
 * calls is the choice of git program, guarded by a mutex.
 */
#include "services/gitstatus/GitStatusService.h"

#include "platform/MountTable.h"
#include "platform/WidgetStatusCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

#include <unistd.h>

namespace qv::GitStatusService {

namespace {

using Kind = GitProjectReading::Kind;

QMutex& lock()
{
    static QMutex m;
    return m;
}
// Two layers: the outer one is empty when nothing is overridden, the inner one when the override
// says there is no git. Touch it only while holding lock().
std::optional<std::optional<QString>>& overridden()
{
    static std::optional<std::optional<QString>> program;
    return program;
}

// Accepts full object names, 40 digits for SHA-1 or 64 for SHA-256, in the lower case git prints.
// A shortened name is refused.
bool isHex(QByteArrayView text)
{
    if (text.size() != 40 && text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// A path with replacement characters would name some other folder, so broken bytes give nothing
// instead.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Spaces are left alone, since a folder's name may begin or end with one.
QString trimmedNewlines(QString text)
{
    while (!text.isEmpty() && (text.front() == u'\n' || text.front() == u'\r'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.chop(1);
    return text;
}

// On a folder, R_OK allows listing it and X_OK entering it; git needs both.
bool readableSearchable(const QString& path) { return ::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0; }

bool readableLocalDirectory(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && onLocalVolume(path) && readableSearchable(path);
}

// A small file that names a folder (".git" of a linked work tree, "commondir"):
// only a regular file is opened, and at most 4096 bytes are taken.
enum class Small { ok, cannotOpen, bad };
Small readSmall(const QString& path, QByteArray& bytes)
{
    // Checked before opening, because opening a named pipe could block.
    const QFileInfo info(path);
    if (!info.isFile())
        return Small::bad;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Small::cannotOpen;
    // One byte more than allowed is asked for, so that an overlong file shows itself: 4096 bytes
    // pass, 4097 are bad. No file is ever read in full to find out.
    bytes = file.read(4097);
    if (bytes.isEmpty() || bytes.size() > 4096)
        return Small::bad;
    return Small::ok;
}

// With the base "/p/main/.git/worktrees/x", "../.." becomes "/p/main/.git". This works on the text
// alone; symbolic links are not resolved.
QString resolvedFrom(const QString& base, const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).isAbsolute() ? path : base + u'/' + path);
}

bool mentions(const QString& error, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        if (error.contains(QLatin1String(t)))
            return true;
    return false;
}

// `base` must come first: git takes its general options, such as -C and --git-dir, only before the
// name of the command. Each run has the same limits on output and time.
WidgetStatusCommand::Result runGit(const QString& git, const QStringList& base, const QStringList& command,
                                   const QMap<QString, QString>& env)
{
    return WidgetStatusCommand::run(git, base + command, env, outputLimit, timeoutSeconds);
}

} // namespace

std::optional<QString> executable()
{
    QMutexLocker guard(&lock());
    if (overridden())
        return *overridden();
    // Looked up once per process and then remembered, so a git installed later is noticed after a
    // restart. Only this one path is tried, not PATH.
    static const std::optional<QString> found = []() -> std::optional<QString> {
        const QFileInfo git(QStringLiteral("/usr/bin/git"));
        if (git.isFile() && git.isExecutable())
            return git.filePath();
        return std::nullopt;
    }();
    return found;
}

// An empty argument lifts the override; a set one holding nothing acts as if git were not
// installed.
void setExecutableForTests(std::optional<std::optional<QString>> program)
{
    QMutexLocker guard(&lock());
    overridden() = std::move(program);
}

// Builds the variables that make git ignore the system's and the user's configuration, take no
// optional locks, ask nothing and contact no remote. `extraSettings` come after the built-in ones,
// so they win where a key is repeated.
QMap<QString, QString> environment(const QList<std::pair<QString, QString>>& extraSettings)
{
    QMap<QString, QString> env = {
        {QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null")},
        {QStringLiteral("GIT_ATTR_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
        {QStringLiteral("GIT_ALLOW_PROTOCOL"), QString()},
        {QStringLiteral("GIT_NO_LAZY_FETCH"), QStringLiteral("1")},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_NO_REPLACE_OBJECTS"), QStringLiteral("1")},
        {QStringLiteral("GIT_PAGER"), QStringLiteral("cat")},
    };
    // Laid over the repository's own configuration; as variables, a name
    // holding "=" (a filter's subsection) stays one name.
    QList<std::pair<QString, QString>> settings = {
        {QStringLiteral("core.fsmonitor"), QStringLiteral("false")},
        {QStringLiteral("core.hooksPath"), QStringLiteral("/dev/null")},
        {QStringLiteral("core.untrackedCache"), QStringLiteral("false")},
        {QStringLiteral("core.attributesFile"), QStringLiteral("/dev/null")},
        {QStringLiteral("status.submoduleSummary"), QStringLiteral("false")},
        {QStringLiteral("log.showSignature"), QStringLiteral("false")},
    };
    settings << extraSettings;
    // Git reads pairs numbered from 0 up to GIT_CONFIG_COUNT. The six settings above take 0 to 5,
    // so the first extra one gets 6 and the count becomes 7.
    for (int i = 0; i < settings.size(); ++i) {
        env.insert(QStringLiteral("GIT_CONFIG_KEY_%1").arg(i), settings.at(i).first);
        env.insert(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(i), settings.at(i).second);
    }
    env.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(settings.size()));
    return env;
}

// Finds the mount the path lies on and refuses the network file systems listed, where a read can
// hang. A type not in the list counts as local; a mount table that cannot be opened counts as not
// local.
bool onLocalVolume(const QString& path, const QString& mountinfo)
{
    static const QSet<QString> remote = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),       QStringLiteral("cifs"),      QStringLiteral("smb3"),
        QStringLiteral("smbfs"),      QStringLiteral("9p"),         QStringLiteral("sshfs"),     QStringLiteral("fuse.sshfs"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),       QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("davfs"),      QStringLiteral("fuse.davfs"), QStringLiteral("lustre"),    QStringLiteral("fuse.rclone"),
        QStringLiteral("fuse.s3fs"),  QStringLiteral("virtiofs"),   QStringLiteral("ncpfs"),     QStringLiteral("coda"),
        QStringLiteral("fuse.gvfsd-fuse"),
    };
    // Links are resolved first, so a local link into a network mount is judged by its target. A
    // path that does not exist has no canonical form and is taken as written.
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(path);
    QFile file(mountinfo);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qsizetype best = -1;
    QString type;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const std::optional<platform::MountTable::Mount> m = platform::MountTable::parseLine(line);
        if (!m)
            continue;
        const QString& point = m->path;
        // The added slash keeps "/home" from matching "/homework". The root is asked for
        // separately, since "//" would match nothing.
        const bool under = point == QLatin1String("/") || canonical == point || canonical.startsWith(point + u'/');
        // The last of equal mount points is the one on top.
        if (under && point.size() >= best) {
            best = point.size();
            type = m->type;
        }
    }
    // `best` is still -1 when no line could be used, which counts as not local.
    return best >= 0 && !remote.contains(type);
}

GitProjectReading read(const GitRepositorySelection& selection)
{
    if (selection.path.isEmpty())
        return GitProjectReading::of(Kind::unconfigured);
    return read(selection.path);
}

// The checks run from cheap to costly, and git starts only after the paths are known to be local
// and readable. A folder inside a repository but without its own ".git" is notRepository, as
// parent folders are not searched.
GitProjectReading read(const QString& path)
{
    if (path.isEmpty())
        return GitProjectReading::of(Kind::unconfigured);
    // A relative path would depend on the working directory of the process.
    if (!path.startsWith(u'/'))
        return GitProjectReading::of(Kind::inaccessible);
    const QString folder = QDir::cleanPath(path);
    if (!QFileInfo(folder).isDir() || !onLocalVolume(folder) || !readableSearchable(folder))
        return GitProjectReading::of(Kind::inaccessible);
    const QString gitEntry = folder + QStringLiteral("/.git");
    const QFileInfo entry(gitEntry);
    // exists() follows links, so a broken link looks missing. With isSymLink() it goes on and ends
    // as inaccessible, not as a folder without a repository.
    if (!entry.exists() && !entry.isSymLink())
        return GitProjectReading::of(Kind::notRepository);
    if (!entry.isReadable())
        return GitProjectReading::of(Kind::inaccessible);
    // A ".git" that is a file belongs to a linked work tree or a submodule and names the real
    // folder.
    if (!entry.isDir()) {
        QByteArray bytes;
        switch (readSmall(gitEntry, bytes)) {
        case Small::cannotOpen: return GitProjectReading::of(Kind::inaccessible);
        case Small::bad: return GitProjectReading::of(Kind::notRepository);
        case Small::ok: break;
        }
        const std::optional<QString> text = strictUtf8(bytes);
        if (!text)
            return GitProjectReading::of(Kind::notRepository);
        const QString line = trimmedNewlines(*text);
        // The prefix is 8 characters long, so a longer line is needed for a path to follow; mid(8)
        // then takes that path.
        if (!line.startsWith(QLatin1String("gitdir: ")) || line.size() <= 8)
            return GitProjectReading::of(Kind::notRepository);
        const QString gitDir = resolvedFrom(folder, line.mid(8));
        // Git will follow this path by itself, so the folder it names gets the same checks as the
        // project folder. The path found is used for the check alone; git is still given the
        // ".git" entry.
        if (!readableLocalDirectory(gitDir))
            return GitProjectReading::of(Kind::inaccessible);
        const QString commonFile = gitDir + QStringLiteral("/commondir");
        // A linked work tree shares its objects with the main repository, whose folder this file
        // names, often relatively. It is checked for the same reason.
        if (QFileInfo::exists(commonFile)) {
            QByteArray common;
            if (readSmall(commonFile, common) != Small::ok)
                return GitProjectReading::of(Kind::inaccessible);
            const std::optional<QString> commonText = strictUtf8(common);
            const QString commonPath = commonText ? trimmedNewlines(*commonText) : QString();
            if (commonPath.isEmpty() || !readableLocalDirectory(resolvedFrom(gitDir, commonPath)))
                return GitProjectReading::of(Kind::inaccessible);
        }
    }
    const std::optional<QString> git = executable();
    if (!git)
        return GitProjectReading::of(Kind::needsGit);

    // Naming both the repository and the work tree keeps git from searching for them in parent
    // folders.
    const QStringList base = {QStringLiteral("--no-optional-locks"), QStringLiteral("--no-pager"), QStringLiteral("-C"), folder,
                              QStringLiteral("--git-dir=") + gitEntry, QStringLiteral("--work-tree=") + folder};
    // Asks only for the names of filter settings, before any command that could run a filter.
    const WidgetStatusCommand::Result filters = runGit(
        *git, base,
        {QStringLiteral("config"), QStringLiteral("--null"), QStringLiteral("--name-only"), QStringLiteral("--get-regexp"),
         QStringLiteral("^filter\\..*\\.(clean|smudge|process|required)$")},
        environment());
    // Status 1 means that no setting matched, the usual case, and leaves the output empty.
    if (filters.incomplete || (filters.status != 0 && filters.status != 1))
        return GitProjectReading::of(mentions(filters.error, {"Permission denied", "Operation not permitted"}) ? Kind::inaccessible
                                                                                                             : Kind::unavailable);
    // The repository's filter programs are switched off for the reading.
    QList<std::pair<QString, QString>> off;
    for (const QByteArray& name : filters.output.split('\0')) {
        if (name.isEmpty())
            continue;
        const QString key = QString::fromUtf8(name);
        // "filter.lfs.clean" becomes empty and "filter.lfs.required" becomes false. Both are
        // needed: a required filter without a command would make git fail instead of taking the
        // file as it is.
        off.append({key, key.endsWith(QLatin1String(".required")) ? QStringLiteral("false") : QString()});
    }
    const QMap<QString, QString> env = environment(off);

    // -z ends records with a null byte and leaves paths unquoted, which parse() relies on;
    // --branch adds the "#" records it needs for head and oid.
    const WidgetStatusCommand::Result status = runGit(
        *git, base,
        {QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("--branch"), QStringLiteral("--ahead-behind"),
         QStringLiteral("-z"), QStringLiteral("--untracked-files=all"), QStringLiteral("--ignore-submodules=dirty"), QStringLiteral("--")},
        env);
    if (status.status != 0 || status.incomplete) {
        if (mentions(status.error, {"Permission denied", "Operation not permitted", "dubious ownership"}))
            return GitProjectReading::of(Kind::inaccessible);
        if (mentions(status.error, {"not a git repository"}))
            return GitProjectReading::of(Kind::notRepository);
        return GitProjectReading::of(Kind::unavailable);
    }
    // Git can end with 0 and still complain, for instance about a folder it could not open. The
    // counts would then be too low, so no reading is given.
    if (!status.error.isEmpty())
        return GitProjectReading::of(Kind::inaccessible);
    std::optional<GitProjectStatus> parsed = parse(status.output);
    if (!parsed)
        return GitProjectReading::of(Kind::unavailable);
    // A branch without commits has no oid and nothing to log.
    if (parsed->oid) {
        // The commit is named by the oid from status, not by HEAD, so both runs describe the same
        // commit even if HEAD moves in between. The format of three fields split by 0x1f and the
        // limit of 4 match what commits() expects.
        const WidgetStatusCommand::Result log = runGit(
            *git, base,
            {QStringLiteral("log"), QStringLiteral("-4"), QStringLiteral("--no-notes"), QStringLiteral("--no-decorate"),
             QStringLiteral("--no-show-signature"), QStringLiteral("-z"), QStringLiteral("--format=%H%x1f%ct%x1f%s"), *parsed->oid,
             QStringLiteral("--")},
            env);
        if (log.status == 0 && !log.incomplete) {
            const QList<GitProjectStatus::Commit> recent = commits(log.output);
            if (!recent.isEmpty()) {
                parsed->recent = recent;
                if (!recent.first().title.isEmpty())
                    parsed->commitTitle = recent.first().title;
            }
        }
    }
    return GitProjectReading::ready(std::move(*parsed));
}

// Takes the records of "status --porcelain=v2 -z" and gives nothing when the output is cut off,
// holds an unknown record, or lacks the head or the oid.
std::optional<GitProjectStatus> parse(const QByteArray& output)
{
    // Each record ends with a null byte, so a different last byte means that the output was cut.
    if (output.isEmpty() || output.back() != '\0')
        return std::nullopt;
    const QList<QByteArray> records = [&] {
        QList<QByteArray> out;
        for (const QByteArray& r : output.split('\0'))
            if (!r.isEmpty())
                out << r;
        return out;
    }();
    std::optional<QString> headName, oidText;
    GitProjectStatus s;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray& r = records.at(i);
        switch (r.front()) {
        case '1':
        case '2': {
            if (r.size() < 4)
                return std::nullopt;
            ++s.changed;
            // After "1 " come two letters, for the index and for the work tree, with "." for
            // unchanged. "1 MM" adds one to changed, staged and unstaged alike, so staged and
            // unstaged together can exceed changed.
            if (r.at(2) != '.')
                ++s.staged;
            if (r.at(3) != '.')
                ++s.unstaged;
            if (r.front() == '2') {
                // The path it was renamed or copied from follows.
                if (i + 1 >= records.size())
                    return std::nullopt;
                // Skipped, or the old path would be read as a record of its own: one starting with
                // "u" would count as a conflict.
                ++i;
            }
            break;
        }
        case '#': {
            const QString text = QString::fromUtf8(r).mid(2);
            const qsizetype space = text.indexOf(u' ');
            // Headers without a key and a value are passed over, as are keys not known below, so
            // additional ones do no harm.
            if (space <= 0)
                break;
            const QString key = text.left(space);
            QString value = text.mid(space + 1);
            while (value.startsWith(u' '))
                value.remove(0, 1);
            if (value.isEmpty())
                break;
            if (key == QLatin1String("branch.head")) {
                headName = value;
            } else if (key == QLatin1String("branch.oid")) {
                oidText = value;
            } else if (key == QLatin1String("branch.upstream")) {
                s.upstream = value;
            } else if (key == QLatin1String("branch.ab")) {
                // "+2 -1" gives ahead 2 and behind 1. A side that is no number stays unset, which
                // is different from 0.
                const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
                if (parts.size() == 2 && parts[0].startsWith(u'+') && parts[1].startsWith(u'-')) {
                    bool ok = false;
                    const qint64 a = parts[0].mid(1).toLongLong(&ok);
                    s.ahead = ok && a >= 0 ? std::optional(a) : std::nullopt;
                    const qint64 b = parts[1].mid(1).toLongLong(&ok);
                    s.behind = ok && b >= 0 ? std::optional(b) : std::nullopt;
                }
            }
            break;
        }
        case '!': break;
        case 'u':
            ++s.changed;
            ++s.conflicts;
            break;
        case '?':
            ++s.changed;
            ++s.untracked;
            break;
        // An unknown kind of record makes the whole status unreadable, as the counts could no
        // longer be relied on.
        default: return std::nullopt;
        }
    }
    if (!headName || headName->isEmpty() || !oidText)
        return std::nullopt;
    // Must come before the hex check, which this text would fail. The oid stays unset, and read()
    // then skips the log.
    if (*oidText == QLatin1String("(initial)")) {
        s.head = GitProjectStatus::Unborn{*headName};
        return s;
    }
    // The oid is handed to the log command as an argument, so nothing but a full object name may
    // pass.
    if (!isHex(oidText->toLatin1()) || oidText->toLatin1() != oidText->toUtf8())
        return std::nullopt;
    s.oid = *oidText;
    // Without a branch, the first 8 digits of the oid serve as the name.
    if (*headName == QLatin1String("(detached)"))
        s.head = GitProjectStatus::Detached{oidText->left(8)};
    else
        s.head = GitProjectStatus::Branch{*headName};
    return s;
}

// Decodes the log output, one record per commit. A record that does not fit is left out and the
// others are kept.
QList<GitProjectStatus::Commit> commits(const QByteArray& output)
{
    QList<GitProjectStatus::Commit> out;
    int looked = 0;
    for (const QByteArray& record : output.split('\0')) {
        if (record.isEmpty())
            continue;
        // Unusable records count as well, so no more than four are ever looked at.
        if (++looked > 4)
            break;
        const QList<QByteArray> parts = [&] {
            QList<QByteArray> p;
            qsizetype at = 0;
            // Only the first two separators split, so a title that holds the same character stays
            // in one piece.
            for (int n = 0; n < 2; ++n) {
                const qsizetype sep = record.indexOf('\x1f', at);
                if (sep < 0)
                    break;
                p << record.mid(at, sep - at);
                at = sep + 1;
            }
            p << record.mid(at);
            return p;
        }();
        if (parts.size() != 3 || !isHex(parts[0]))
            continue;
        GitProjectStatus::Commit c;
        c.id = QString::fromLatin1(parts[0]);
        bool ok = false;
        const double seconds = QString::fromUtf8(parts[1]).toDouble(&ok);
        // The bound keeps the product within 64 bits: 1e13 seconds are 1e16 milliseconds, and a
        // qint64 reaches about 9.2e18. A commit with an unreadable time is kept without its date.
        if (ok && std::isfinite(seconds) && std::abs(seconds) < 1e13)
            c.date = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
        QString title = QString::fromUtf8(parts[2]).trimmed();
        // 512 characters, a pair of surrogates counting as one.
        qsizetype units = 0;
        // `units` counts UTF-16 units: a title of 600 emoji, two units each, is cut at 1024 units,
        // after the 512th and not inside a pair. A lone high surrogate at the end counts as one
        // unit, so the index stays within the text.
        for (int n = 0; n < 512 && units < title.size(); ++n)
            units += title.at(units).isHighSurrogate() && units + 1 < title.size() ? 2 : 1;
        title.truncate(units);
        c.title = title;
        out << c;
    }
    return out;
}

} // namespace qv::GitStatusService
