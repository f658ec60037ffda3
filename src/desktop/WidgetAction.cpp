#include "WidgetAction.h"

#include "platform/DesktopEntries.h"
#include "platform/UserShortcuts.h"
#include "settings/AppPaths.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcWidgetAction, "quorvane.action")

namespace qv::WidgetAction {

namespace {

std::function<void(const QString&)>& ownLinkHandler()
{
    static std::function<void(const QString&)> slot;
    return slot;
}

std::function<bool(const QUrl&)>& webOpener()
{
    static std::function<bool(const QUrl&)> slot = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return slot;
}

QString trimmed(const QString& text) { return text.trimmed(); }

} // namespace

QString rawValue(WidgetActionKind kind)
{
    switch (kind) {
    case WidgetActionKind::app: return QStringLiteral("app");
    case WidgetActionKind::url: return QStringLiteral("url");
    case WidgetActionKind::shortcut: return QStringLiteral("shortcut");
    case WidgetActionKind::none: break;
    }
    return QStringLiteral("none");
}

std::optional<WidgetActionKind> kindFromRaw(const QString& raw)
{
    for (WidgetActionKind k : {WidgetActionKind::none, WidgetActionKind::app, WidgetActionKind::url,
                               WidgetActionKind::shortcut})
        if (rawValue(k) == raw)
            return k;
    return std::nullopt;
}

QStringList defaultCandidates(const QString& kind)
{
    static const QStringList calendar = {"org.gnome.Calendar", "org.kde.korganizer", "org.kde.merkuro.calendar",
                                         "org.gnome.Evolution"};
    static const QStringList weather = {"org.gnome.Weather", "org.kde.kweather"};
    static const QStringList clock = {"org.gnome.clocks", "org.kde.kclock"};
    static const QStringList system = {"org.gnome.SystemMonitor", "gnome-system-monitor",
                                       "org.kde.plasma-systemmonitor", "org.kde.ksysguard", "xfce4-taskmanager",
                                       "mate-system-monitor"};
    static const QStringList settings = {"org.gnome.Settings", "gnome-control-center", "systemsettings",
                                         "xfce-settings-manager", "mate-control-center", "cinnamon-settings"};
    static const QStringList photos = {"org.gnome.Shotwell", "org.gnome.Photos", "org.kde.digikam",
                                       "org.kde.gwenview"};
    if (kind == QLatin1String("calendar"))
        return calendar;
    if (kind == QLatin1String("weather"))
        return weather;
    if (kind == QLatin1String("clock") || kind == QLatin1String("worldclock") || kind == QLatin1String("countdown"))
        return clock;
    if (kind == QLatin1String("system"))
        return system;
    if (kind == QLatin1String("battery") || kind == QLatin1String("network") || kind == QLatin1String("btdevices"))
        return settings;
    if (kind == QLatin1String("photos"))
        return photos;
    return {};
}

std::optional<QString> defaultTarget(const QString& kind, const platform::DesktopEntries& entries)
{
    for (const QString& id : defaultCandidates(kind))
        if (entries.entry(id))
            return id;
    return std::nullopt;
}

std::optional<Resolved> resolved(const QString& kind, const std::optional<WidgetSettings>& settings,
                                 const platform::DesktopEntries& entries)
{
    if (settings) {
        const auto action = settings->constFind(QStringLiteral("clickAction"));
        const std::optional<WidgetActionKind> chosen =
            action != settings->constEnd() ? kindFromRaw(*action) : std::nullopt;
        if (chosen == WidgetActionKind::none)
            return std::nullopt;
        if (chosen) {
            const QString target = trimmed(settings->value(QStringLiteral("clickTarget")));
            if (target.isEmpty())
                return std::nullopt;
            return Resolved{*chosen, target};
        }
    }
    if (const std::optional<QString> id = defaultTarget(kind, entries))
        return Resolved{WidgetActionKind::app, *id};
    return std::nullopt;
}

std::optional<QUrl> resolvedURL(const QString& text)
{
    QString t = trimmed(text);
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d)"));
    if (!scheme.match(t).hasMatch())
        t.prepend(QStringLiteral("https://"));
    QUrl url(t, QUrl::StrictMode);
    if (url.isValid())
        return url;
    // Everything a query or a fragment may not hold is escaped.
    const QByteArray escaped = t.toUtf8().toPercentEncoding("!$&'()*+,;=:@/?");
    url = QUrl(QString::fromLatin1(escaped), QUrl::StrictMode);
    if (url.isValid())
        return url;
    return std::nullopt;
}

bool openURL(const QString& text)
{
    const std::optional<QUrl> url = resolvedURL(text);
    if (!url)
        return false;
    const QString scheme = url->scheme().toLower();
    if (scheme == QLatin1String("quorvane")) {
        if (!ownLinkHandler())
            return false;
        ownLinkHandler()(url->toString(QUrl::FullyEncoded));
        return true;
    }
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        qCInfo(lcWidgetAction, "A click link was refused: the scheme %s is not opened.",
               qPrintable(scheme.left(32)));
        return false;
    }
    if (!webOpener()(*url)) {
        qCWarning(lcWidgetAction, "action failed: the web link could not be opened");
        return false;
    }
    return true;
}

bool openApp(const QString& target, const platform::DesktopEntries& entries)
{
    QString id = target;
    if (target.startsWith(QLatin1Char('/'))) {
        const std::optional<QString> fromPath = entries.idForPath(target);
        if (!fromPath) {
            qCInfo(lcWidgetAction, "A click target was refused: only installed applications open.");
            return false;
        }
        id = *fromPath;
    }
    QString why;
    if (!entries.launch(id, &why)) {
        qCInfo(lcWidgetAction, "action failed: %s", qPrintable(why));
        return false;
    }
    return true;
}

bool runShortcut(const QString& name)
{
    const platform::UserShortcuts shortcuts(AppPaths::appSupportDir() + QStringLiteral("/Shortcuts"));
    QString why;
    if (!shortcuts.run(name, &why)) {
        qCInfo(lcWidgetAction, "action failed: %s", qPrintable(why));
        return false;
    }
    return true;
}

bool run(const QString& kind, const QString& target)
{
    const QString t = trimmed(target);
    if (t.isEmpty())
        return false;
    switch (kindFromRaw(kind).value_or(WidgetActionKind::none)) {
    case WidgetActionKind::app: return openApp(t, platform::DesktopEntries());
    case WidgetActionKind::url: return openURL(t);
    case WidgetActionKind::shortcut: return runShortcut(t);
    case WidgetActionKind::none: break;
    }
    return false;
}

void setOwnLinkHandler(std::function<void(const QString&)> handler) { ownLinkHandler() = std::move(handler); }

void setWebOpener(std::function<bool(const QUrl&)> opener) { webOpener() = std::move(opener); }

} // namespace qv::WidgetAction
