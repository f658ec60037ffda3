#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

enum class WidgetActionKind { none, app, url, shortcut };

// What a click on a desktop tile runs: an installed application (by its
// desktop-file id, or its entry's path inside an applications folder), a web
// address (links of the application's own scheme stay in the process), or
// one of the user's own executables in the data folder's Shortcuts folder.
// Nothing goes through a shell, started programs read nothing, and the log
// never names a target.
namespace WidgetAction {

QString toString(WidgetActionKind kind);
std::optional<WidgetActionKind> kindFromString(const QString& text);

struct Resolved {
    WidgetActionKind kind = WidgetActionKind::none;
    QString target;
    friend bool operator==(const Resolved&, const Resolved&) = default;
};

// The instance's chosen action, else its kind's default application.
std::optional<Resolved> resolved(const QString& widgetKind, const std::optional<WidgetSettings>& settings);
// The first installed desktop-file id of a kind's usual applications.
std::optional<QString> defaultTarget(const QString& widgetKind);

// Runs an action; false when it was refused or could not start.
bool run(const QString& kind, const QString& target);
// Runs the user's shortcut of exactly this name (see shortcutPath) with no
// arguments; false when there is none or it could not start.
bool runShortcut(const QString& name);

// A web address with "https://" added when it has no scheme; only http, https
// and the application's own scheme are accepted.
std::optional<QUrl> resolvedURL(const QString& text);

// The command of an installed application, by desktop-file id or by the path
// of its entry in an applications folder: its entry's Exec split into a
// program and arguments, field codes filled for a launch without files; none
// when it is not installed.
std::optional<QStringList> appCommand(const QString& target);
// Exec text split as desktop entries quote it; none for unbalanced quotes.
std::optional<QStringList> splitExec(const QString& exec);
// The executable of a shortcut name: the user's own regular, executable,
// non-link file of exactly that plain name in the Shortcuts folder.
std::optional<QString> shortcutPath(const QString& name);

// Where links of the application's own scheme go (the link commands); without
// a handler they are refused.
void setOwnLinkHandler(std::function<void(const QString& link)> handler);

// Tests record instead of starting programs and opening addresses.
struct Launcher {
    std::function<bool(const QString& program, const QStringList& arguments)> start;
    std::function<bool(const QUrl& url)> open;
};
void setLauncherForTesting(std::optional<Launcher> launcher);

} // namespace WidgetAction
} // namespace qv
