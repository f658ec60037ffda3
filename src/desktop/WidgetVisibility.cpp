/*
 * Passes show, hide and toggle requests to the controller, which is held by a guarded pointer, so
 * request() and both state queries answer false once it is gone. What outlives a request is the
 * watcher's last wish.
 */
#include "desktop/WidgetVisibility.h"

#include "desktop/DesktopController.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVisibility, "quorvane.visibility")

namespace qv {

WidgetVisibility::WidgetVisibility(DesktopController& desktop, bool optionOffered, QObject* parent)
    : QObject(parent)
    , m_desktop(&desktop)
    , m_optionOffered(optionOffered)
{
}

bool WidgetVisibility::isVisible() const { return m_desktop && m_desktop->isVisible(); }

bool WidgetVisibility::onlyOnShowDesktop() const
{
    return m_optionOffered && m_desktop && m_desktop->settings().widgetsOnlyOnShowDesktop();
}

bool WidgetVisibility::request(Source source, std::optional<bool> visible)
{
    if (!m_desktop)
        return false;
    const bool show = visible.value_or(!m_desktop->isVisible());
    // An unset wish differs from true, so with the preference in force a hot key's show before the
    // watcher's first word is refused and leaves the wish unset.
    if (source == Source::showDesktop)
        m_watcherWants = show;
    else if (show && onlyOnShowDesktop() && m_watcherWants != true) {
        qCInfo(lcVisibility, "widgets stay hidden until Show Desktop reveals the desktop");
        return m_desktop->isVisible();
    }
    if (show)
        m_desktop->show();
    else
        m_desktop->hide();
    return m_desktop->isVisible();
}

} // namespace qv
