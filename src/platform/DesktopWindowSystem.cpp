#include "DesktopWindowSystem.h"

#include "X11WindowSystem.h"

#include <QGuiApplication>

namespace qv::platform {

namespace {
DesktopWindowSystem* g_installed = nullptr;
}

DesktopWindowSystem& DesktopWindowSystem::current()
{
    if (g_installed)
        return *g_installed;
    static DesktopWindowSystem* own = [] {
        if (auto* x11 = X11WindowSystem::create())
            return static_cast<DesktopWindowSystem*>(x11);
        return new DesktopWindowSystem;
    }();
    return *own;
}

void DesktopWindowSystem::setCurrent(DesktopWindowSystem* system)
{
    g_installed = system;
}

} // namespace qv::platform
