/*
 * Turns a widget's stored click choice into a started program or an opened address. resolved picks
 * the action from the settings or from the installed applications for the kind; it passes a chosen
 * target on unchecked, so run does the checking before start or open hands it to the system. An
 * application id leads through its desktop entry to an argument list. A launcher set for testing
 * replaces the last step, after those checks.
 */
#include "desktop/WidgetAction.h"

#include "settings/AppPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAction, "quorvane.action")

namespace qv {

namespace {

// Returned by reference so that setLauncherForTesting can replace it; while it is empty, start and
// open use Qt.
std::optional<WidgetAction::Launcher>& testLauncher()
{
    static std::optional<WidgetAction::Launcher> launcher;
    return launcher;
}

// True means the process was started, not that it did its work: it runs detached and its exit is
// not watched.
bool start(const QString& program, const QStringList& arguments)
{
    if (testLauncher())
        return testLauncher()->start(program, arguments);
    if (!QProcess::startDetached(program, arguments)) {
        qCWarning(lcAction, "action failed: the program could not be started");
        return false;
    }
    return true;
}

bool open(const QUrl& url)
{
    if (testLauncher())
        return testLauncher()->open(url);
    if (!QDesktopServices::openUrl(url)) {
        qCWarning(lcAction, "action failed: no application opened the address");
        return false;
    }
    return true;
}

// Each kind's usual applications on Linux desktops, the first installed wins.
const QHash<QString, QStringList>& defaults()
{
    static const QHash<QString, QStringList> table = [] {
        const QStringList clocks = {"org.gnome.clocks", "org.kde.kclock"};
        const QStringList settings = {"org.gnome.Settings", "gnome-control-center", "systemsettings",
                                      "xfce-settings-manager"};
        return QHash<QString, QStringList>{
            {"calendar", {"org.gnome.Calendar", "org.kde.merkuro.calendar", "org.kde.korganizer"}},
            {"weather", {"org.gnome.Weather", "org.kde.kweather"}},
            {"clock", clocks},
            {"worldclock", clocks},
            {"countdown", clocks},
            {"system", {"org.gnome.SystemMonitor", "gnome-system-monitor", "org.kde.plasma-systemmonitor",
                        "xfce4-taskmanager"}},
            {"battery", settings},
            {"network", settings},
            {"btdevices", settings},
            {"photos", {"org.gnome.Shotwell", "shotwell", "org.kde.gwenview"}},
        };
    }();
    return table;
}

// The id becomes a file name, so a slash, a leading dot or a leading dash fails the pattern. Dots
// are allowed inside, as in org.gnome.clocks, but the second test refuses two in a row.
bool isDesktopFileID(const QString& id)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return valid.match(id).hasMatch() && !id.contains(QLatin1String(".."));
}

// The [Desktop Entry] group's keys of an entry file (size-capped).
QHash<QString, QString> desktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as desktop actions, can have an Exec of their own, which would
            // replace the main one in the hash.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Split at the first equals sign: Exec=app --a=b gives the key Exec and the value app
        // --a=b.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

QString WidgetAction::toString(WidgetActionKind kind)
{
    switch (kind) {
    case WidgetActionKind::none: return QStringLiteral("none");
    case WidgetActionKind::app: return QStringLiteral("app");
    case WidgetActionKind::url: return QStringLiteral("url");
    case WidgetActionKind::shortcut: return QStringLiteral("shortcut");
    }
    return QStringLiteral("none");
}

// Compares with toString, so the match is exact and "URL" is no kind. A kind added to the enum
// must be listed here too, or its text is not recognised.
std::optional<WidgetActionKind> WidgetAction::kindFromString(const QString& text)
{
    for (WidgetActionKind k : {WidgetActionKind::none, WidgetActionKind::app, WidgetActionKind::url,
                               WidgetActionKind::shortcut}) {
        if (toString(k) == text)
            return k;
    }
    return std::nullopt;
}

std::optional<WidgetAction::Resolved> WidgetAction::resolved(const QString& widgetKind,
                                                             const std::optional<WidgetSettings>& settings)
{
    if (settings) {
        if (const auto chosen = kindFromString(settings->value(QStringLiteral("clickAction")))) {
            // An explicit none ends the search, as does an empty target below: a clock set to none
            // opens nothing even with a clock application installed. Text that names no kind goes
            // on to the default.
            if (*chosen == WidgetActionKind::none)
                return std::nullopt;
            const QString target = settings->value(QStringLiteral("clickTarget")).trimmed();
            if (target.isEmpty())
                return std::nullopt;
            return Resolved{*chosen, target};
        }
    }
    if (const auto target = defaultTarget(widgetKind))
        return Resolved{WidgetActionKind::app, *target};
    return std::nullopt;
}

// Looks the entries up on each call, so an application installed meanwhile is found. Returns the
// id rather than the command, which run resolves again.
std::optional<QString> WidgetAction::defaultTarget(const QString& widgetKind)
{
    for (const QString& id : defaults().value(widgetKind)) {
        if (appCommand(id))
            return id;
    }
    return std::nullopt;
}

bool WidgetAction::run(const QString& kind, const QString& rawTarget)
{
    const QString target = rawTarget.trimmed();
    const auto k = kindFromString(kind);
    if (target.isEmpty() || !k)
        return false;
    switch (*k) {
    case WidgetActionKind::none:
        return false;
    case WidgetActionKind::url: {
        const auto url = resolvedURL(target);
        if (!url) {
            qCInfo(lcAction, "A click action's address was refused.");
            return false;
        }
        return open(*url);
    }
    case WidgetActionKind::app: {
        const auto command = appCommand(target);
        if (!command) {
            qCInfo(lcAction, "A click action's application is not installed.");
            return false;
        }
        // splitExec never returns an empty list, so first is valid here.
        return start(command->first(), command->mid(1));
    }
    case WidgetActionKind::shortcut: {
        const auto path = shortcutPath(target);
        if (!path) {
            qCInfo(lcAction, "A click action's shortcut was refused.");
            return false;
        }
        return start(*path, {});
    }
    }
    return false;
}

std::optional<QUrl> WidgetAction::resolvedURL(const QString& rawText)
{
    QString text = rawText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A colon before a digit is taken for a port: localhost:8080 gets https in front, while
    // mailto:name keeps its scheme and is refused below.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d)"));
    if (!scheme.match(text).hasMatch())
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    // Strict parsing rejects a raw space, so the text is tried once more with "a b" as a%20b. The
    // percent sign is left alone to keep escapes already there.
    if (!url.isValid())
        url = QUrl(QString::fromLatin1(QUrl::toPercentEncoding(text, ":/?#[]@!$&'()*+,;=%~")), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString s = url.scheme().toLower();
    if (s == QLatin1String("https") || s == QLatin1String("http")) {
        if (url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    if (s == QLatin1String("quorvane"))
        return url;
    return std::nullopt;
}

// Walks the text once, collecting a token until a space outside quotes. For app --name "My App" %U
// the tokens are app, --name, My App and %U, and the last is dropped as a field code.
std::optional<QStringList> WidgetAction::splitExec(const QString& exec)
{
    QStringList out;
    QString current;
    bool inQuotes = false, hasToken = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            // Set at the quote itself, so an empty pair of quotes still yields an empty argument.
            hasToken = true;
        } else if (c.isSpace()) {
            if (hasToken)
                out.append(current);
            current.clear();
            hasToken = false;
        } else {
            current += c;
            hasToken = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (hasToken)
        out.append(current);
    // Field codes stand for files and URLs this launch does not pass.
    static const QRegularExpression fieldCode(QStringLiteral("^%[fFuUdDnNickvm]$"));
    QStringList args;
    for (QString a : out) {
        if (fieldCode.match(a).hasMatch())
            continue;
        // Done after the field code test: %%f becomes a literal %f, which would be dropped if
        // replaced first.
        a.replace(QLatin1String("%%"), QLatin1String("%"));
        args.append(a);
    }
    if (args.isEmpty())
        return std::nullopt;
    return args;
}

std::optional<QStringList> WidgetAction::appCommand(const QString& id)
{
    if (!isDesktopFileID(id))
        return std::nullopt;
    // The first entry found decides, and locate looks in the user's folder before the system ones:
    // a user entry with Hidden=true switches the application off even if a system entry exists.
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
    if (path.isEmpty())
        return std::nullopt;
    const QHash<QString, QString> entry = desktopEntry(path);
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application")
        || entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return std::nullopt;
    return splitExec(entry.value(QStringLiteral("Exec")));
}

std::optional<QString> WidgetAction::shortcutPath(const QString& name)
{
    // The name must stay a single path component. A zero character would end the path early for
    // the C calls below.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        return std::nullopt;
    const QString path = QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Shortcuts/") + name);
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat looks at the link itself, so a symbolic link is refused even when it points to a
    // program.
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (::access(native.constData(), X_OK) != 0)
        return std::nullopt;
    return path;
}

void WidgetAction::setLauncherForTesting(std::optional<Launcher> launcher)
{
    testLauncher() = std::move(launcher);
}

} // namespace qv
