#pragma once

namespace qv {

// Installs the desktop's side of the ports the settings window talks through
// that need no stores: the lock-screen preview and visibility. The placement
// port is made with the application's stores (DesktopPlacementPort).
void installDesktopPorts();

} // namespace qv
