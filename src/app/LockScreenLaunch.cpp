/*
 * Connects the shared lock screen controller to the application's stores and services, and stops
 * it again.
 */
#include "app/LockScreenLaunch.h"

#include "desktop/LockScreenController.h"
#include "desktop/SkyLightBridge.h"

namespace qv {

void LockScreenLaunch::start(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid, AppSettings& settings,
                             const TileServices& services)
{
    // The tile services and the space releaser are set before start, so they are in place once the
    // controller runs.
    LockScreenController::shared().setTileServices(services);
    LockScreenController::spaceReleaser = &SkyLightBridge::releaseActiveSpace;
    LockScreenController::shared().start(&theme, &ticker, &grid, &settings);
}

void LockScreenLaunch::stop()
{
    LockScreenController::shared().stop();
}

} // namespace qv
