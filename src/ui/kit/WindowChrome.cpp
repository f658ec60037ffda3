/*
 * Folds two desktop sources, the portal's colour scheme and the transparency preference, into two
 * cached flags and emits changed() when a re-read alters one. The constructor reads both at once,
 * so the flags hold before any signal; later signals from either source share one deferred read.
 */
#include "ui/kit/WindowChrome.h"

#include "platform/PortalColorScheme.h"
#include "platform/TransparencyPreference.h"

#include <QTimer>

namespace qv::UI {

namespace {

WindowChrome* g_installed = nullptr;

} // namespace

WindowChrome::WindowChrome(platform::PortalColorScheme& scheme, platform::TransparencyPreference& contrast,
                           QObject* parent)
    : QObject(parent)
    , m_scheme(&scheme)
    , m_contrastSource(&contrast)
{
    read();
    connect(&scheme, &platform::PortalColorScheme::changed, this, &WindowChrome::settle);
    connect(&contrast, &platform::TransparencyPreference::reduceTransparencyChanged, this, &WindowChrome::settle);
}

WindowChrome& WindowChrome::current()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call with nothing installed and never deleted, so it outlives all static
    // teardown.
    static auto* own = new WindowChrome(platform::PortalColorScheme::shared(), platform::TransparencyPreference::current());
    return *own;
}

void WindowChrome::setCurrent(WindowChrome* chrome) { g_installed = chrome; }

void WindowChrome::read()
{
    // A source that is gone or has no answer gives light and normal contrast.
    const auto scheme = m_scheme ? m_scheme->scheme() : std::nullopt;
    m_dark = scheme && *scheme == 1;
    m_contrast = m_contrastSource && m_contrastSource->reduceTransparency();
}

// Many signals in one turn (a desktop switching back and forth) are read
// once, at the next turn, and told only when the chrome differs.
void WindowChrome::settle()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the read, so a signal arriving from here on schedules another pass.
        m_pending = false;
        const bool dark = m_dark, contrast = m_contrast;
        read();
        if (dark != m_dark || contrast != m_contrast)
            emit changed();
    });
}

} // namespace qv::UI
