/*
 * Finds desktop entries in an ordered list of folders, parses them and starts programs from them.
 * idForPath() turns a file's place below a folder into its id; entry() and installed() then read
 * the file through installedEntry(), while applications() uses the narrower readListing(). Earlier
 * folders take precedence, and a file that claims an id there keeps it even when its content is
 * then rejected. entryAtPath() and launch() both rely on execArguments(), so they refuse the same
 * Exec lines. The object holds only its folder list, and lookups read the disk afresh.
 */
#include "DesktopEntries.h"
#include "platform/FileBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace qv::platform {

namespace {

constexpr qint64 kMaxEntryBytes = 256 * 1024;
const QString kSuffix = QStringLiteral(".desktop");

// entry() joins the id into a file path, so a slash or a leading dot is refused: the name can then
// neither leave the folder nor point at a hidden file.
bool isPlainId(const QString& id)
{
    if (id.isEmpty() || id.startsWith(QLatin1Char('.')) || id.contains(QLatin1Char('/')))
        return false;
    return std::none_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The escapes of a desktop-entry string value: \s \n \t \r \\; any other
// backslash stays for the Exec quoting rules.
QString unescapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); ++i; break;
        case 'n': out += QLatin1Char('\n'); ++i; break;
        case 't': out += QLatin1Char('\t'); ++i; break;
        case 'r': out += QLatin1Char('\r'); ++i; break;
        case '\\': out += QLatin1Char('\\'); ++i; break;
        // Only the backslash is added and i stays on it, so the next character is handled as an
        // ordinary one: \" comes out as \" and is left for splitExec(). Four backslashes in the
        // file become two here, and one after splitExec() when they stand inside quotes.
        default: out += c; break;
        }
    }
    return out;
}

// The fields hold unescaped values; `names` is keyed by the whole key, such as "Name[de]", while
// the plain Name goes to `name`. A key that appears twice in the group keeps its last value.
struct Parsed {
    QString type, exec, tryExec, name, icon, path;
    QHash<QString, QString> names;
    bool hidden = false;
    bool noDisplay = false;
    bool mainGroup = false;
};

// A file without a "[Desktop Entry]" group still gives a result, with empty fields and mainGroup
// false, so callers must test the fields they need.
std::optional<Parsed> parseFile(const QString& path, qint64 maxBytes = kMaxEntryBytes)
{
    QFile file(path);
    const QFileInfo info(path);
    // Only a regular file is opened: a FIFO or a device would block or never end.
    if (!info.isFile() || info.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = readUpTo(file, maxBytes);
    // The size is tested again on what was read, because the file can grow after its info was
    // taken.
    if (bytes.size() > maxBytes || bytes.contains('\0'))
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    Parsed out;
    bool inMain = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group, such as "[Desktop Action new]", switches reading off, so the Exec
            // or Name of an action cannot replace the application's own.
            inMain = line == QLatin1String("[Desktop Entry]");
            out.mainGroup = out.mainGroup || inMain;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Zero is refused as well as -1: a line that starts with "=" has no key.
        if (!inMain || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Trimming comes before unescaping, so blanks written as \s at either end of the value
        // survive it.
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key.startsWith(QLatin1String("Name[")))
            out.names.insert(key, value.left(256).simplified());
        else if (key == QLatin1String("NoDisplay"))
            out.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Type"))
            out.type = value;
        else if (key == QLatin1String("Exec"))
            out.exec = value;
        else if (key == QLatin1String("TryExec"))
            out.tryExec = value;
        else if (key == QLatin1String("Name"))
            out.name = value.left(256).simplified();
        else if (key == QLatin1String("Icon"))
            out.icon = value;
        else if (key == QLatin1String("Path"))
            out.path = value;
        else if (key == QLatin1String("Hidden"))
            out.hidden = value == QLatin1String("true");
    }
    return out;
}

constexpr qsizetype kMaxNameChars = 256;

// The keys a listing reads. `names` holds Name and its localised forms.
struct ListingFields {
    bool mainGroup = false;
    QString type;
    QHash<QString, QString> names;
    bool noDisplay = false;
    bool hidden = false;
};

// Differs from parseFile() in three ways: a symbolic link is refused, a missing main group gives
// no result, and the plain Name is kept in `names` beside the localised ones.
std::optional<ListingFields> readListing(const QFileInfo& info)
{
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxEntryBytes)
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = readUpTo(file, kMaxEntryBytes);
    if (bytes.contains('\0'))
        return std::nullopt;
    ListingFields out;
    bool inMain = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            out.mainGroup = out.mainGroup || inMain;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inMain || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Stays raw here, as only names are unescaped. They are cut to 256 characters first, so a
        // name with escapes can end up shorter than that.
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type"))
            out.type = value;
        else if (key == QLatin1String("NoDisplay"))
            out.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            out.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("Name") || key.startsWith(QLatin1String("Name[")))
            out.names.insert(key, unescapeValue(value.left(kMaxNameChars)).simplified());
    }
    if (!out.mainGroup)
        return std::nullopt;
    return out;
}

// Name[lang_COUNTRY@MODIFIER], Name[lang_COUNTRY], Name[lang@MODIFIER],
// Name[lang], then Name.
QString localisedName(const QHash<QString, QString>& names, const QString& plain, const QString& locale)
{
    // The separators stay on the parts, so keys are built by joining them. "sr_RS.UTF-8@latin"
    // splits into "sr", "_RS" and "@latin", with the encoding dropped, and tries sr_RS@latin,
    // sr_RS, sr@latin and sr. The modifier must be taken off first, or cutting at the dot would
    // lose it.
    QString lang = locale, country, modifier;
    if (const qsizetype at = lang.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = lang.mid(at);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(QLatin1Char('.')); dot >= 0)
        lang.truncate(dot);
    if (const qsizetype us = lang.indexOf(QLatin1Char('_')); us >= 0) {
        country = lang.mid(us);
        lang.truncate(us);
    }
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << lang + country + modifier;
    if (!country.isEmpty())
        keys << lang + country;
    if (!modifier.isEmpty())
        keys << lang + modifier;
    if (!lang.isEmpty())
        keys << lang;
    for (const QString& k : keys) {
        const QString v = names.value(QStringLiteral("Name[") + k + QLatin1Char(']'));
        // An empty translation counts as missing, so the next, less specific key is tried.
        if (!v.isEmpty())
            return v;
    }
    return plain;
}

QString listedName(const ListingFields& fields, const QString& locale)
{
    // Empty when the file has no Name at all; applications() then shows the id.
    return localisedName(fields.names, fields.names.value(QStringLiteral("Name")), locale);
}

bool programExists(const QString& program)
{
    // A name with a slash is tested as a path; a bare name is searched for in PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Splits an Exec value into arguments by the desktop-entry quoting rules.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList out;
    QString current;
    // Kept apart from `current` being empty, so that "" in quotes still yields an empty argument
    // while a run of blanks yields none.
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // Inside quotes a backslash escapes only the quote, backtick, dollar sign and
            // backslash; before any other character it is kept. Outside quotes it is always an
            // ordinary character.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inToken)
                out << current;
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        // A quote may open in the middle of an argument, and closing it does not end the argument:
        // a"b c"d gives the single argument ab cd.
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (QStringLiteral(";$`|&<>()").contains(c))
            // Reserved characters must be quoted; a line that leaves them bare
            // was written for a shell, and none runs it.
            return std::nullopt;
        else
            current += c;
    }
    if (quoted)
        return std::nullopt;
    if (inToken)
        out << current;
    return out;
}

// The entry of a file when it is an installed application: shown, an
// application with an Exec line, and its TryExec program present.
std::optional<DesktopEntries::Entry> installedEntry(const QString& id, const QString& path)
{
    // NoDisplay is not tested here: such an entry is installed but not listed, and isShown() tells
    // the two apart.
    const std::optional<Parsed> parsed = parseFile(path);
    if (!parsed || parsed->hidden || parsed->type != QLatin1String("Application") || parsed->exec.isEmpty())
        return std::nullopt;
    if (!parsed->tryExec.isEmpty() && !programExists(parsed->tryExec))
        return std::nullopt;
    // The values follow the order of Entry's fields. `path` is the entry file itself, while
    // `parsed->path` is the Path key, which becomes the working directory.
    return DesktopEntries::Entry{id, path, parsed->name, parsed->icon, parsed->exec, parsed->path, parsed->tryExec};
}

} // namespace

QStringList DesktopEntries::standardFolders()
{
    QStringList out;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A variable set to an empty string is treated like one that is not set.
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    // The user's folder goes first because the lookups let the first folder holding an id win, so
    // a user's file overrides the system's.
    out << home + QStringLiteral("/applications");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << dir + QStringLiteral("/applications");
    return out;
}

DesktopEntries::DesktopEntries(QStringList folders)
    : m_folders(std::move(folders))
{
}

std::optional<QString> DesktopEntries::idForPath(const QString& path) const
{
    if (!path.endsWith(kSuffix))
        return std::nullopt;
    // Works on the text of the path alone: the file need not exist and links are not resolved.
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : m_folders) {
        // The closing slash keeps a sibling such as "/usr/share/applications-old" from matching
        // "/usr/share/applications".
        const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
        if (!clean.startsWith(base))
            continue;
        QString id = clean.mid(base.size());
        id.chop(kSuffix.size());
        // With the folder /usr/share/applications, the file kde4/foo.desktop below it gets the id
        // "kde4-foo".
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (isPlainId(id))
            return id;
    }
    return std::nullopt;
}

std::optional<DesktopEntries::Entry> DesktopEntries::entry(const QString& id) const
{
    if (!isPlainId(id))
        return std::nullopt;
    QString found;
    for (const QString& folder : m_folders) {
        // The direct path is tried first because it costs one check; the walk below is needed only
        // for ids that may contain a folder name.
        const QString direct = folder + QLatin1Char('/') + id + kSuffix;
        if (QFileInfo::exists(direct)) {
            found = direct;
            break;
        }
        // Entries in subfolders carry the folder in their id ("kde4-foo").
        if (!id.contains(QLatin1Char('-')))
            continue;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString candidate = it.next();
            // The id cannot be turned back into a path, since a dash may stand for a slash or for
            // itself, so each candidate's id is worked out and compared.
            if (candidate != direct && idForPath(candidate) == id) {
                found = candidate;
                break;
            }
        }
        if (!found.isEmpty())
            break;
    }
    // The search ended at the first match, so a file rejected below hides a good one in a later
    // folder. That is how a user's Hidden entry removes a system application.
    if (found.isEmpty())
        return std::nullopt;
    return installedEntry(id, found);
}

bool DesktopEntries::isShown(const Entry& entry)
{
    // Reads the file again, so an edit made after the entry was loaded counts.
    const std::optional<Parsed> parsed = parseFile(entry.path);
    return parsed && !parsed->hidden && !parsed->noDisplay;
}

QHash<QString, DesktopEntries::Entry> DesktopEntries::installed(QStringList* seenFolders) const
{
    QHash<QString, Entry> out;
    // Wider than `out`: it also holds the ids whose file was rejected, which keeps later folders
    // from supplying them.
    QSet<QString> seen;
    for (const QString& folder : m_folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        // Folders that do not exist were skipped above and are not reported.
        if (seenFolders) {
            *seenFolders << folder;
            QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (dirs.hasNext())
                *seenFolders << dirs.next();
        }
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const std::optional<QString> id = idForPath(path);
            if (!id || seen.contains(*id))
                continue;
            // The first folder holding an id decides, installed or not.
            seen.insert(*id);
            if (std::optional<Entry> entry = installedEntry(*id, path))
                out.insert(*id, std::move(*entry));
        }
    }
    return out;
}

std::optional<DesktopEntries::Entry> DesktopEntries::entryAtPath(const QString& path, const QString& localeName)
{
    constexpr qint64 kMaxChosenEntryBytes = 64 * 1024;
    // Only the suffix ignores case; a relative path is refused, so the result does not depend on
    // the current folder.
    if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(kSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<Parsed> parsed = parseFile(path, kMaxChosenEntryBytes);
    // Stricter than installedEntry(): NoDisplay and a missing main group are refused too.
    if (!parsed || !parsed->mainGroup || parsed->hidden || parsed->noDisplay
        || parsed->type != QLatin1String("Application") || parsed->exec.isEmpty())
        return std::nullopt;
    if (!parsed->tryExec.isEmpty() && !programExists(parsed->tryExec))
        return std::nullopt;
    QString name = localisedName(parsed->names, parsed->name, localeName.isEmpty() ? QLocale().name() : localeName);
    if (name.isEmpty())
        name = QFileInfo(path).completeBaseName();
    // The id is just the file name without its suffix, as the file may lie outside all folders.
    // For kde4/foo.desktop it is "foo", where idForPath() would give "kde4-foo".
    Entry entry{QFileInfo(path).completeBaseName(), path, name, parsed->icon, parsed->exec, parsed->path, parsed->tryExec};
    // Run only as a test of the Exec line; the arguments are worked out again at launch.
    if (!execArguments(entry))
        return std::nullopt;
    return entry;
}

QList<DesktopEntries::Listed> DesktopEntries::applications(const QString& localeName) const
{
    const QString locale = localeName.isEmpty() ? QLocale().name() : localeName;
    QList<Listed> out;
    QSet<QString> seen;
    for (const QString& folder : m_folders) {
        const QFileInfo root(folder);
        if (!root.isDir())
            continue;
        // Links to other folders are not followed (the iterator's default).
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const std::optional<QString> id = idForPath(path);
            if (!id || seen.contains(*id))
                continue;
            // The first folder decides, whatever the file holds.
            seen.insert(*id);
            // The id is already taken at this point, so a link or an oversized file in an early
            // folder also hides the same id further on.
            const std::optional<ListingFields> fields = readListing(it.fileInfo());
            if (!fields || fields->hidden || fields->noDisplay || fields->type != QLatin1String("Application"))
                continue;
            QString name = listedName(*fields, locale);
            if (name.isEmpty())
                name = *id;
            out.append({*id, name});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names that differ only in case compare equal, so the id decides and the order does not
        // depend on how the folders were walked.
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return out;
}

std::optional<QStringList> DesktopEntries::execArguments(const Entry& entry)
{
    // Splitting comes before the field codes are expanded, so inserted text is never split or read
    // as quoting: "foo %c" with the name "My App" gives two arguments, foo and My App.
    const std::optional<QStringList> tokens = splitExec(entry.exec);
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    QStringList out;
    for (const QString& token : *tokens) {
        // Files and links: none are handed over on a click.
        static const QStringList dropped = {QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                            QStringLiteral("%U")};
        // A code standing alone is left out entirely, so the program does not receive an empty
        // argument in its place.
        if (dropped.contains(token))
            continue;
        // Becomes two arguments, or none without an icon. Inside a longer token %i is an unknown
        // code and makes the whole line malformed.
        if (token == QLatin1String("%i")) {
            if (!entry.icon.isEmpty())
                out << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < token.size(); ++i) {
            if (token.at(i) != QLatin1Char('%')) {
                expanded += token.at(i);
                continue;
            }
            // A percent sign at the end of a token has no code after it, so the line is malformed;
            // a literal one is written %%.
            if (i + 1 >= token.size())
                return std::nullopt;
            switch (token.at(++i).unicode()) {
            case '%': expanded += QLatin1Char('%'); break;
            case 'c': expanded += entry.name; break;
            case 'k': expanded += entry.path; break;
            // Within a longer token these codes expand to nothing and the rest stays: "--file=%f"
            // becomes "--file=".
            case 'f': case 'F': case 'u': case 'U': case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
                break;
            default:
                return std::nullopt;
            }
        }
        out << expanded;
    }
    // The first argument is the program, so without it there is nothing to start.
    if (out.isEmpty() || out.first().isEmpty())
        return std::nullopt;
    return out;
}

bool DesktopEntries::launch(const Entry& entry, qint64* pid)
{
    const auto arguments = execArguments(entry);
    if (!arguments || arguments->isEmpty())
        return false;
    QProcess process;
    process.setProgram(arguments->first());
    process.setArguments(arguments->mid(1));
    // The started program gets an empty input instead of sharing this process's own.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(entry.workingDirectory.isEmpty() ? QDir::homePath() : entry.workingDirectory);
    if (!entry.path.isEmpty()) {
        // Setting an environment replaces the inherited one, so the copy starts from the current
        // variables and adds to them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry.path);
        process.setProcessEnvironment(environment);
    }
    // Detached, so the program keeps running when `process` is destroyed on return.
    return process.startDetached(pid);
}

} // namespace qv::platform
