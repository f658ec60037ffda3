#include "LaunchSequence.h"

namespace qv {

void LaunchSequence::run(LaunchSteps& steps, bool configOnly, const Scheduler& schedule)
{
    steps.makeMainMenu();
    steps.startPrefsSync();
    steps.startMailbox();
    steps.observeNavigation();
    steps.applyDockPolicy();
    steps.configureNotices();
    steps.startLockScreen();
    steps.startUpdater();
    steps.startTopologyWatcher();
    steps.startPowerWatcher();
    // The backup waits so that it never slows the start; it holds nothing of
    // the steps' owner.
    schedule(backupDelayMs, [&steps] { steps.runBackupIfDue(); });
    steps.copyPowerState();
    steps.setTickInterval();
    steps.startSmartLayouts();
    steps.createDesktop();
    steps.createStatusBar();
    steps.handShortcutActions();
    if (!configOnly) {
        steps.showDesktop();
        steps.startHotKey();
        steps.startShowDesktopWatcher();
    }
    if (steps.shouldOpenWindowAtLaunch() || steps.whatsNewPending())
        steps.openWindowAtLaunch();
    else
        steps.launchedQuietly();
    steps.observeDockIconSetting();
}

bool LaunchSequence::shouldOpenWindow(const WindowInputs& inputs)
{
    if (inputs.arguments.contains(QStringLiteral("--new-user"))
        || inputs.arguments.contains(QStringLiteral("--updated-user")))
        return true;
    const bool firstAfterUpdate = inputs.firstLaunchAfterUpdate && inputs.firstLaunchAfterUpdate();
    return inputs.configOnly || firstAfterUpdate || (inputs.openWindowAtLaunch && !inputs.launchedAsLoginItem);
}

} // namespace qv
