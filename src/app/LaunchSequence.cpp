/*
 * Drives the start-up through the LaunchSteps interface in a fixed order and marks most steps as
 * they finish. The backup is the one step handed to the scheduler instead of being called
 * directly. The separate window rule works on plain inputs, so it can be evaluated without running
 * the sequence.
 */
#include "LaunchSequence.h"

#include "desktop/DesktopController.h"
#include "desktop/LaunchDrawnMark.h"

namespace qv {

void LaunchSequence::run(LaunchSteps& steps, bool configOnly, const Scheduler& schedule)
{
    steps.makeMainMenu();
    LaunchDrawnMark::step("makeMainMenu");
    steps.startPrefsSync();
    LaunchDrawnMark::step("startPrefsSync");
    steps.startMailbox();
    LaunchDrawnMark::step("startMailbox");
    steps.observeNavigation();
    LaunchDrawnMark::step("observeNavigation");
    steps.applyDockPolicy();
    LaunchDrawnMark::step("applyDockPolicy");
    steps.configureNotices();
    LaunchDrawnMark::step("configureNotices");
    steps.startLockScreen();
    LaunchDrawnMark::step("startLockScreen");
    steps.startUpdater();
    LaunchDrawnMark::step("startUpdater");
    steps.startTopologyWatcher();
    LaunchDrawnMark::step("startTopologyWatcher");
    steps.startPowerWatcher();
    LaunchDrawnMark::step("startPowerWatcher");
    // The backup waits so that it never slows the start; it holds nothing of
    // the steps' owner. Its code goes with the start-up's.
    static_assert(backupDelayMs + 5000 <= DesktopController::startupCodeReleaseMs);
    // The callback keeps a reference to steps, so that object must still exist when the delay of
    // 25 seconds ends.
    schedule(backupDelayMs, [&steps] { steps.runBackupIfDue(); });
    steps.copyPowerState();
    LaunchDrawnMark::step("copyPowerState");
    steps.setTickInterval();
    LaunchDrawnMark::step("setTickInterval");
    steps.startSmartLayouts();
    LaunchDrawnMark::step("startSmartLayouts");
    steps.createDesktop();
    LaunchDrawnMark::step("createDesktop");
    steps.createStatusBar();
    LaunchDrawnMark::step("createStatusBar");
    steps.handShortcutActions();
    LaunchDrawnMark::step("handShortcutActions");
    // Configuration-only mode still creates the desktop and status bar above, but does not show
    // the desktop or start the hot key and its watcher.
    if (!configOnly) {
        steps.showDesktop();
        LaunchDrawnMark::step("showDesktop");
        steps.startHotKey();
        LaunchDrawnMark::step("startHotKey");
        steps.startShowDesktopWatcher();
        LaunchDrawnMark::step("startShowDesktopWatcher");
    }
    // shouldOpenWindowAtLaunch comes first because it also records the launched version;
    // whatsNewPending is asked only when it returns false.
    if (steps.shouldOpenWindowAtLaunch() || steps.whatsNewPending())
        steps.openWindowAtLaunch();
    else
        steps.launchedQuietly();
    steps.observeDockIconSetting();
    LaunchDrawnMark::step("observeDockIconSetting");
}

bool LaunchSequence::shouldOpenWindow(const WindowInputs& inputs)
{
    if (inputs.arguments.contains(QStringLiteral("--new-user"))
        || inputs.arguments.contains(QStringLiteral("--updated-user")))
        return true;
    // Evaluated before the return expression, so the version is recorded even when configOnly
    // alone would open the window. A missing function counts as no update. With no update and
    // configOnly false, a login item's launch gives false even if openWindowAtLaunch is true.
    const bool firstAfterUpdate = inputs.firstLaunchAfterUpdate && inputs.firstLaunchAfterUpdate();
    return inputs.configOnly || firstAfterUpdate || (inputs.openWindowAtLaunch && !inputs.launchedAsLoginItem);
}

} // namespace qv
