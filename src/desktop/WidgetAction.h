#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

namespace platform {
class DesktopEntries;
}

// What clicking a widget tile does.
enum class WidgetActionKind { none, app, url, shortcut };

// Resolves and runs a widget's click action: "clickAction" and "clickTarget"
// in its settings, else an application related to its kind when one is
// installed. Settings may come from shared boards, so what runs is narrow:
// web links (http, https) and the application's own links; installed
// applications by desktop-file id; the user's own shortcuts by name. Nothing
// goes through a shell. Main thread only.
namespace WidgetAction {

struct Resolved {
    WidgetActionKind kind = WidgetActionKind::none;
    QString target;
    friend bool operator==(const Resolved&, const Resolved&) = default;
};

QString rawValue(WidgetActionKind kind);
std::optional<WidgetActionKind> kindFromRaw(const QString& raw);

// The action of an instance: its own, or the kind's default application.
std::optional<Resolved> resolved(const QString& kind, const std::optional<WidgetSettings>& settings,
                                 const platform::DesktopEntries& entries);
// The desktop-file ids that stand for the kind's related application, in
// order of preference.
QStringList defaultCandidates(const QString& kind);
// The first of them that is installed.
std::optional<QString> defaultTarget(const QString& kind, const platform::DesktopEntries& entries);

// A web address from a text: "https://" in front unless it starts with a
// scheme (a colon after a host is a port, not a scheme); characters a link
// cannot hold are percent-encoded. None for empty text.
std::optional<QUrl> resolvedURL(const QString& text);

// Runs an action by the text of its kind; false when nothing ran.
bool run(const QString& kind, const QString& target);
bool openURL(const QString& text);
// An installed application by desktop-file id, or by the path of its entry
// inside an applications folder.
bool openApp(const QString& target, const platform::DesktopEntries& entries);
bool runShortcut(const QString& name);

// Where links of the application's own scheme go (the link commands).
void setOwnLinkHandler(std::function<void(const QString& link)> handler);
// How web links are opened (the desktop's browser unless replaced).
void setWebOpener(std::function<bool(const QUrl& url)> opener);

} // namespace WidgetAction
} // namespace qv
