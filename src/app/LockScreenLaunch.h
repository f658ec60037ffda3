#pragma once

namespace qv {

class AppSettings;
class GridStore;
class ThemeStore;
class TickCoordinator;
struct TileServices;

// The lock-screen part of start-up in the processes that host the desktop:
// installs the space releaser and starts the lock-screen controller. No
// elevator is installed: no Linux desktop lets a program draw over its locked
// screen, so each lock is logged and skipped.
namespace LockScreenLaunch {
void start(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid, AppSettings& settings,
           const TileServices& services);
void stop();
} // namespace LockScreenLaunch

} // namespace qv
