/*
 * Builds both ports as function statics on the first call, so the installed pointers stay valid
 * until program exit.
 */
#include "desktop/DesktopPorts.h"

#include "desktop/DesktopLockScreenPort.h"
#include "desktop/DesktopVisibilityPort.h"

namespace qv {

void installDesktopPorts()
{
    static DesktopLockScreenPort lockScreen;
    static DesktopVisibilityPort visibility;
    LockScreenPreviewPort::install(&lockScreen);
    VisibilityPort::install(&visibility);
}

} // namespace qv
