/*
 * Passes the question about the show-desktop option on to ShowDesktopWatcher.
 */
#include "desktop/DesktopVisibilityPort.h"

#include "desktop/ShowDesktopWatcher.h"

namespace qv {

bool DesktopVisibilityPort::offersShowDesktopOption() const { return ShowDesktopWatcher::showsSetting(); }

} // namespace qv
