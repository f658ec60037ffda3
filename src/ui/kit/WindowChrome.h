#pragma once

#include "look/Theme.h"

#include <QObject>
#include <QPointer>

namespace qv::platform {
class PortalColorScheme;
class TransparencyPreference;
} // namespace qv::platform

namespace qv::UI {

// The chrome of the application's own windows as the desktop asks for it:
// dark while the settings portal's "color-scheme" is 1 (any other answer, or
// none, is light), with increased contrast while the portal's "contrast" is
// 1, else GNOME's high-contrast switch is on. Follows both while the program
// runs; a burst of changes is told once, at the next turn of the event loop.
class WindowChrome : public QObject {
    Q_OBJECT
public:
    WindowChrome(platform::PortalColorScheme& scheme, platform::TransparencyPreference& contrast,
                 QObject* parent = nullptr);
    // The process's own, on the session bus's portal; tests install another.
    static WindowChrome& current();
    static void setCurrent(WindowChrome* chrome);

    bool dark() const { return m_dark; }
    bool increasedContrast() const { return m_contrast; }
    Theme chrome() const { return Theme::windowChrome(m_dark, m_contrast); }
    // The dark chrome, with or without increased contrast.
    static bool isDark(const Theme& chrome) { return chrome.id == Theme::appChromeDark().id; }

signals:
    // The chrome differs from the one told last.
    void changed();

private:
    void read();
    void settle();

    QPointer<platform::PortalColorScheme> m_scheme;
    QPointer<platform::TransparencyPreference> m_contrastSource;
    bool m_dark = false;
    bool m_contrast = false;
    bool m_pending = false;
};

} // namespace qv::UI
