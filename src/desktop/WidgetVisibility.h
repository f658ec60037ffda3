#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

namespace qv {

class DesktopController;

// The one owner of whether the desktop widgets are shown. The tray, the hot
// key, the Show Desktop watcher, the actions (the Shortcuts actions, the
// other process and the settings window) and the launch all ask it, and it
// applies "widgets only on Show Desktop" to every one of them: while that
// preference holds where the option is offered, the widgets come up only
// when the watcher last asked for them (the desktop is revealed). Hiding is
// always honoured. Main thread only.
class WidgetVisibility : public QObject {
    Q_OBJECT
public:
    enum class Source { tray, hotKey, showDesktop, actions, launch };

    // `optionOffered`: whether this run offers the preference at all.
    WidgetVisibility(DesktopController& desktop, bool optionOffered, QObject* parent = nullptr);

    bool isVisible() const;
    // Whether the widgets show only on Show Desktop now.
    bool onlyOnShowDesktop() const;
    // What the Show Desktop watcher last asked for; none before its first word.
    std::optional<bool> watcherWants() const { return m_watcherWants; }

    // Shows (true), hides (false) or toggles (none) the widgets for `source`;
    // answers whether they are shown afterwards.
    bool request(Source source, std::optional<bool> visible);

private:
    QPointer<DesktopController> m_desktop;
    bool m_optionOffered;
    std::optional<bool> m_watcherWants;
};

} // namespace qv
