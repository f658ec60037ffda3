#pragma once

#include "settings/AppRole.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

struct AgentCommand;
class AppSettings;
class DesktopController;
class DesktopVisibility;
class GridStore;
class SmartLayouts;
class SurfaceViewModel;
class ThemeStore;
class TickCoordinator;

// The running application: creates the long-lived stores in a fixed order,
// owns them for the life of the process, runs the start of its role (single,
// agent or settings), carries out the commands of the other process, answers
// the navigation notices, opens links handed to it, and shows the settings
// window (or, in the agent, asks the settings process to). Main thread only.
class AppDelegate : public QObject {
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
    // The desktop panels; none in the settings role.
    DesktopController* desktop() const { return m_desktop.get(); }
    // The layout profiles and their automation, made on first use.
    SmartLayouts& smartLayouts();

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
    // A later launch asked this instance to come forward.
    void reopen();
    // Links and board files handed to this instance, handled on a later turn.
    void open(const QStringList& items);

    // QVX_CONFIG_ONLY is exactly "1".
    static bool configOnly();
    // The version after the first "--version-before"; none when nothing follows it.
    static std::optional<QString> versionBefore(const QStringList& arguments);

private:
    void exportBusInterfaces();
    void startDesktop();
    void observeNavigation();
    void openOnLaterTurn(const QStringList& items);
    void bringForward(QWidget* window);
    void frontCheck();
    void watchAgent();

    QStringList m_arguments;
    AppRole m_role;
    std::unique_ptr<ThemeStore> m_theme;
    std::unique_ptr<TickCoordinator> m_ticker;
    std::unique_ptr<GridStore> m_grid;
    std::unique_ptr<SurfaceViewModel> m_surface;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<DesktopController> m_desktop;
    std::unique_ptr<SmartLayouts> m_smartLayouts;
    DesktopVisibility* m_desktopVisibility = nullptr; // owned through QObject parenting
    QPointer<QWidget> m_configWindow;
    QObject* m_busObject = nullptr;
    bool m_started = false;
};

} // namespace qv
