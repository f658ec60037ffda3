#pragma once

#include "LaunchSequence.h"
#include "settings/AppRole.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

namespace platform {
class FreedesktopNotifier;
}
struct AgentCommand;
class Alarm;
class CustomStores;
class CustomWidgetsSetup;
class FocusCompanionProgress;
struct TileServices;
class AppSettings;
class DesktopController;
class DesktopVisibility;
class DesktopPlacementPort;
class GridStore;
class LayoutStores;
class SmartLayouts;
class SmartLayoutStatusShare;
class SettingsWindow;
class StatusBarController;
class SurfaceViewModel;
class ThemeStore;
class TickCoordinator;
class WidgetVisibility;

// The running application: creates the long-lived stores in a fixed order,
// owns them for the life of the process, runs the start of its role (single,
// agent or settings), carries out the commands of the other process, answers
// the navigation notices, opens links handed to it, and shows the settings
// window (or, in the agent, asks the settings process to). Main thread only.
class AppDelegate : public QObject, private LaunchSteps {
    Q_OBJECT
public:
    // Creates the theme store, the clock, the grid store, the surface state
    // and the settings store, in that order.
    explicit AppDelegate(QStringList arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppRole role() const { return m_role; }
    ThemeStore& theme() const { return *m_theme; }
    TickCoordinator& ticker() const { return *m_ticker; }
    GridStore& grid() const { return *m_grid; }
    SurfaceViewModel& surface() const { return *m_surface; }
    AppSettings& settings() const { return *m_settings; }
    CustomStores& customStores() const { return *m_customStores; }
    // The desktop panels; none in the settings role.
    DesktopController* desktop() const { return m_desktop.get(); }

    // The start of the single and agent roles; in the settings role it goes
    // on with launchAsSettings().
    void applicationDidFinishLaunching();
    void launchAsSettings();
    // The agent sends quit to the settings process so that it ends too.
    void applicationWillTerminate();

    void handleAgentCommand(const AgentCommand& command);
    void handleSettingsCommand(const AgentCommand& command);

    // Shows the settings window; in the agent role the settings process.
    void showConfigWindow();
    QWidget* configWindow() const;
    StatusBarController* statusBar() const { return m_statusBar.get(); }
    // The main menu's Quit: asks once whether the widgets stay on the desktop.
    void requestQuit();
    void undo();
    void redo();
    // A later launch asked this instance to come forward.
    void reopen();
    void showWhatsNew();
    // Links and board files handed to this instance, handled on a later turn.
    void open(const QStringList& items);

    // QVX_CONFIG_ONLY is exactly "1".
    static bool configOnly();
    // Started by the autostart entry ("--login-item"); fixed at the first read.
    bool launchedAsLoginItem();
    // The version after the first "--version-before"; none when nothing follows it.
    static std::optional<QString> versionBefore(const QStringList& arguments);

private:
    // The start steps of the single and agent roles.
    void makeMainMenu() override {}
    void startPrefsSync() override;
    void startMailbox() override;
    void observeNavigation() override;
    void applyDockPolicy() override;
    void configureNotices() override;
    void hookNotices();
    void startLockScreen() override;
    TileServices tileServices() const;
    void startUpdater() override;
    void startTopologyWatcher() override;
    void startPowerWatcher() override;
    void runBackupIfDue() override;
    void copyPowerState() override;
    void setTickInterval() override;
    void startSmartLayouts() override;
    void createDesktop() override;
    void createStatusBar() override;
    void makeStatusBar();
    void handShortcutActions() override;
    void showDesktop() override;
    void startHotKey() override;
    void startShowDesktopWatcher() override;
    bool shouldOpenWindowAtLaunch() override;
    bool whatsNewPending() override;
    void openWindowAtLaunch() override;
    void launchedQuietly() override;
    void observeDockIconSetting() override;

    bool firstLaunchAfterUpdate();
    void keepWidgets();
    void installConfigContent();
    void configWindowClosed();
    void exportBusInterfaces();
    void openOnLaterTurn(const QStringList& items);
    void frontCheck();
    void watchAgent();

    QStringList m_arguments;
    AppRole m_role;
    std::unique_ptr<ThemeStore> m_theme;
    std::unique_ptr<TickCoordinator> m_ticker;
    std::unique_ptr<GridStore> m_grid;
    std::unique_ptr<SurfaceViewModel> m_surface;
    std::unique_ptr<AppSettings> m_settings;
    // The application's objects handed to the tiles; they outlive every panel.
    std::unique_ptr<Alarm> m_alarm;
    std::unique_ptr<FocusCompanionProgress> m_focusProgress;
    // Alerts of custom widgets reach the desktop's notification service through it.
    std::unique_ptr<platform::FreedesktopNotifier> m_notifier;
    std::unique_ptr<CustomStores> m_customStores;
    std::unique_ptr<CustomWidgetsSetup> m_customWidgets; // after the stores: its runtime holds them
    std::unique_ptr<DesktopController> m_desktop;
    // The one owner of showing and hiding the widgets; every source asks it.
    std::unique_ptr<WidgetVisibility> m_visibility;
    DesktopVisibility* m_desktopVisibility = nullptr; // the actions' view of it, owned through QObject parenting
    std::unique_ptr<LayoutStores> m_layouts;
    std::unique_ptr<SmartLayouts> m_smartLayouts; // made on first use, over m_layouts
    // The agent's automation state: written by the agent, read by the settings process.
    std::unique_ptr<SmartLayoutStatusShare> m_layoutStatus;
    std::unique_ptr<StatusBarController> m_statusBar;
    QPointer<SettingsWindow> m_configWindow;
    std::optional<bool> m_launchedAsLoginItem;
    std::optional<bool> m_firstLaunchAfterUpdate;
    bool m_quitPromptOpen = false;
    bool m_keptWidgetsInMenuBar = false;
    bool m_configShownOnce = false; // the first window may open where "--open-pane" names
    QObject* m_busObject = nullptr;
    bool m_started = false;

    // The desktop's placement port for the settings window; goes before the stores it uses.
    std::unique_ptr<DesktopPlacementPort> m_placementPort;
};

} // namespace qv
