#pragma once

#include <QStringList>
#include <functional>

namespace qv {

// The start of the single and agent roles, one step per call, in the order
// run() makes them. AppDelegate carries them out; tests record them.
class LaunchSteps {
public:
    virtual ~LaunchSteps() = default;
    virtual void makeMainMenu() = 0;
    virtual void startPrefsSync() = 0;
    virtual void startMailbox() = 0;
    virtual void observeNavigation() = 0;
    virtual void applyDockPolicy() = 0;
    virtual void configureNotices() = 0;
    virtual void startLockScreen() = 0;
    virtual void startUpdater() = 0;
    virtual void startTopologyWatcher() = 0;
    virtual void startPowerWatcher() = 0;
    virtual void runBackupIfDue() = 0;
    virtual void copyPowerState() = 0;
    virtual void setTickInterval() = 0;
    virtual void startSmartLayouts() = 0;
    virtual void createDesktop() = 0;
    virtual void createStatusBar() = 0;
    virtual void handShortcutActions() = 0;
    virtual void showDesktop() = 0;
    virtual void startHotKey() = 0;
    virtual void startShowDesktopWatcher() = 0;
    // True when the settings window should open now (this records the
    // launched version unless the arguments say the user is new or updated).
    virtual bool shouldOpenWindowAtLaunch() = 0;
    virtual bool whatsNewPending() = 0;
    virtual void openWindowAtLaunch() = 0;
    virtual void launchedQuietly() = 0;
    virtual void observeDockIconSetting() = 0;
};

class LaunchSequence {
public:
    static constexpr int backupDelayMs = 25000;
    // Runs `later` after `ms` milliseconds (a QTimer in the program).
    using Scheduler = std::function<void(int ms, std::function<void()> later)>;

    static void run(LaunchSteps& steps, bool configOnly, const Scheduler& schedule);

    // Whether the settings window opens at launch: always for a new or updated
    // user; otherwise in configuration-only mode, after an update, or when the
    // setting asks for it and the launch is not a login item's.
    struct WindowInputs {
        QStringList arguments;
        bool configOnly = false;
        bool launchedAsLoginItem = false;
        bool openWindowAtLaunch = true;
        // Evaluated last and only when the arguments do not decide; it records
        // the launched version.
        std::function<bool()> firstLaunchAfterUpdate;
    };
    static bool shouldOpenWindow(const WindowInputs& inputs);
};

} // namespace qv
