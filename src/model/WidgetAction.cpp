/*
 * Decides what a click on a widget does and carries it out. resolved takes the user's choice from
 * the settings, or else the first installed default application. run takes an action's name and
 * target and follows one of three paths: a checked address, an application's command line or a
 * shortcut file. These end in start or open, except the program's own links, which go to a
 * registered handler. Failures come back as false.
 */
#include "model/WidgetAction.h"

#include "model/WidgetRegistry.h"
#include "platform/DesktopEntries.h"
#include "platform/UserShortcuts.h"
#include "settings/AppPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcAction, "quorvane.action")

namespace qv {

namespace {

// While this is empty, start and open act for real; once set, both hand everything to it and
// launch nothing themselves.
std::optional<WidgetAction::Launcher>& testLauncher()
{
    static std::optional<WidgetAction::Launcher> launcher;
    return launcher;
}

std::function<void(const QString&)>& ownLinkHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Started detached, reading nothing, in the home folder.
bool start(const QString& program, const QStringList& arguments)
{
    if (testLauncher())
        return testLauncher()->start(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(QDir::homePath());
    // Success means only that the program was launched; its later exit is not seen here.
    if (!process.startDetached()) {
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

// The usual applications on Linux desktops of kinds not built yet, the first
// installed wins; a built kind names its own in its traits.
const QHash<QString, QStringList>& defaults()
{
    static const QHash<QString, QStringList> table = [] {
        const QStringList settings = {"org.gnome.Settings", "gnome-control-center", "systemsettings",
                                      "xfce-settings-manager"};
        return QHash<QString, QStringList>{
        };
    }();
    return table;
}

// The scheme a refused address asked for, for the log (never the address).
QString schemeOf(const QString& text)
{
    // Text with no scheme, or with more than 32 characters before the colon, finds no match and is
    // reported as https.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]{0,31}):"));
    const QString found = scheme.match(text.trimmed()).captured(1).toLower();
    return found.isEmpty() ? QStringLiteral("https") : found;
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

std::optional<WidgetActionKind> WidgetAction::kindFromString(const QString& text)
{
    for (WidgetActionKind k : {WidgetActionKind::none, WidgetActionKind::app, WidgetActionKind::url,
                               WidgetActionKind::shortcut}) {
        // Searching through toString keeps the names in one place. The match is exact, so "URL" is
        // not "url". A new kind must be added to this list as well as to the switch.
        if (toString(k) == text)
            return k;
    }
    return std::nullopt;
}

std::optional<WidgetAction::Resolved> WidgetAction::resolved(const QString& widgetKind,
                                                             const std::optional<WidgetSettings>& settings)
{
    if (settings) {
        // A recognised choice is final: "none", or a choice with a blank target, yields no action
        // and does not fall back to the default. Only an absent or unknown choice reaches the
        // default application below.
        if (const auto chosen = kindFromString(settings->value(QStringLiteral("clickAction")))) {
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

std::optional<QString> WidgetAction::defaultTarget(const QString& widgetKind)
{
    const platform::DesktopEntries entries;
    const WidgetTraits* own = WidgetRegistry::installedTraits(widgetKind);
    // List order is preference order. A kind with installed traits uses its own list even if that
    // is empty; the table is consulted only for the others.
    for (const QString& id : own ? own->applications : defaults().value(widgetKind)) {
        if (entries.entry(id))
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
            qCInfo(lcAction, "A click action's address was refused: the scheme %s is not opened.",
                   qPrintable(schemeOf(target)));
            return false;
        }
        // Own links are caught before open, so they stay inside this process instead of going
        // through the desktop. Without a handler the click fails.
        if (url->scheme().compare(QLatin1String("quorvane"), Qt::CaseInsensitive) == 0) {
            if (!ownLinkHandler())
                return false;
            ownLinkHandler()(url->toString(QUrl::FullyEncoded));
            return true;
        }
        return open(*url);
    }
    case WidgetActionKind::app: {
        const auto command = appCommand(target);
        if (!command) {
            qCInfo(lcAction, "A click action's application is not installed.");
            return false;
        }
        // The first item is the program and the rest its arguments, passed as a list, so no shell
        // splits or expands them again.
        return start(command->first(), command->mid(1));
    }
    case WidgetActionKind::shortcut:
        return runShortcut(target);
    }
    return false;
}

bool WidgetAction::runShortcut(const QString& name)
{
    const auto path = shortcutPath(name);
    if (!path) {
        qCInfo(lcAction, "A click action's shortcut was refused.");
        return false;
    }
    return start(*path, {});
}

std::optional<QUrl> WidgetAction::resolvedURL(const QString& rawText)
{
    QString text = rawText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d)"));
    if (!scheme.match(text).hasMatch())
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    // A second try for text the strict parser rejects, such as a space in a path, which becomes
    // %20. The listed characters are left alone; "%" is among them so that existing escapes are
    // not encoded twice.
    if (!url.isValid())
        url = QUrl(QString::fromLatin1(QUrl::toPercentEncoding(text, ":/?#[]@!$&'()*+,;=%~")), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Works as an allow list: web addresses need a host, the program's own scheme passes as it is,
    // and any other scheme, such as file, gives nothing.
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

std::optional<QStringList> WidgetAction::splitExec(const QString& exec)
{
    // Only the command field is filled in, so a bare command line is split by the same function
    // that appCommand uses for installed entries.
    return platform::DesktopEntries::execArguments(platform::DesktopEntries::Entry{{}, {}, {}, {}, exec, {}, {}});
}

std::optional<QStringList> WidgetAction::appCommand(const QString& target)
{
    const platform::DesktopEntries entries;
    QString id = target;
    // A leading slash marks a path, which must first be turned into an entry's id; anything else
    // is taken as the id itself.
    if (target.startsWith(QLatin1Char('/'))) {
        const std::optional<QString> fromPath = entries.idForPath(target);
        if (!fromPath)
            return std::nullopt;
        id = *fromPath;
    }
    const std::optional<platform::DesktopEntries::Entry> entry = entries.entry(id);
    if (!entry)
        return std::nullopt;
    return platform::DesktopEntries::execArguments(*entry);
}

std::optional<QString> WidgetAction::shortcutPath(const QString& name)
{
    // An empty result here is what makes runShortcut refuse the name.
    return platform::UserShortcuts(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Shortcuts"))).path(name);
}

void WidgetAction::setOwnLinkHandler(std::function<void(const QString&)> handler)
{
    ownLinkHandler() = std::move(handler);
}

void WidgetAction::setLauncherForTesting(std::optional<Launcher> launcher)
{
    // Passing an empty optional restores real launching.
    testLauncher() = std::move(launcher);
}

} // namespace qv
