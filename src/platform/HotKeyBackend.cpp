#include "HotKeyBackend.h"

#include "PortalGlobalShortcuts.h"
#include "X11HotKeyGrab.h"

namespace qv::platform {

HotKeyBackend* HotKeyBackend::create(QObject* parent)
{
    // On Wayland an X grab hears keys only while an X11 window has focus.
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        return new PortalGlobalShortcuts(parent);
    return X11HotKeyGrab::create(parent);
}

} // namespace qv::platform
