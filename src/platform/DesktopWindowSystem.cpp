/*
 * Picks the process's window system: an installed one first, else one made on first use and kept.
 */
#include "DesktopWindowSystem.h"

#include "X11WindowSystem.h"

#include <QGuiApplication>

namespace qv::platform {

namespace {
DesktopWindowSystem* g_installedSystem = nullptr;
}

DesktopWindowSystem& DesktopWindowSystem::current()
{
    if (g_installedSystem)
        return *g_installedSystem;
    // Made once and left undeleted, so references to it stay valid until the process ends.
    static DesktopWindowSystem* own = [] {
        if (auto* x11 = X11WindowSystem::create())
            return static_cast<DesktopWindowSystem*>(x11);
        return new DesktopWindowSystem;
    }();
    return *own;
}

void DesktopWindowSystem::setCurrent(DesktopWindowSystem* system)
{
    g_installedSystem = system;
}

} // namespace qv::platform
