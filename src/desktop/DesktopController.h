#pragma once

#include "layouts/DesktopTasks.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "desktop/DesktopDrag.h"
#include "desktop/DesktopMenu.h"
#include "desktop/DesktopPanels.h"
#include "desktop/DesktopStacks.h"
#include "desktop/DesktopTopology.h"
#include "desktop/DesktopVeil.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetInstance.h"

#include <QObject>
#include <QUuid>
#include <optional>

namespace qv {

class AppSettings;
class GridStore;
namespace platform {
class DesktopWindowSystem;
}
class SurfaceViewModel;
class ThemeStore;
class TickCoordinator;

// Puts the arrangement on the desktop. It owns the stores' references and one
// part per concern, and wires them to each other and to the application:
// - panels(): one panel per shown instance, kept in step with the grid store;
// - stacks(): the shown card of each stack, stepping and rotating;
// - drag(): dragging, dropping, snapping and the overlap sweep;
// - menu(): the tile menu, its actions and a plain click;
// - veil(): the fade while displays change, occlusion and repairs;
// - topology(): screens, clock, settling displays and visitors.
// Main thread only.
class DesktopController : public QObject {
    Q_OBJECT
public:
    DesktopController(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid, SurfaceViewModel& surface,
                      AppSettings& settings, QObject* parent = nullptr);
    ~DesktopController() override;

    // When the pages of code the start-up ran go back, from the first show:
    // once the first desktop has settled (its occlusion checks end 11 s after
    // the panels show) and the launch's last step has run (its backup).
    static constexpr int startupCodeReleaseMs = 30000;

    // The display watcher whose transitions veil the panels and whose settled
    // changes put them back; without one nothing is ever settling.
    void setTopology(ScreenTopologyWatcher* topology);
    // The window system that tells occlusion and workspace changes.
    void setWindowSystem(platform::DesktopWindowSystem* system);
    // The application's objects the panels' tiles use (the shared alarm, the weather).
    void setTileServices(const TileServices& services) { m_tileServices = services; }
    const TileServices& tileServices() const { return m_tileServices; }
    DesktopTasks& tasks() { return m_tasks; }

    ThemeStore& theme() const { return m_theme; }
    TickCoordinator& ticker() const { return m_ticker; }
    GridStore& grid() const { return m_grid; }
    SurfaceViewModel& surface() const { return m_surface; }
    AppSettings& settings() const { return m_settings; }

    // The parts, each one concern of the desktop.
    DesktopPanels& panels() { return m_panels; }
    const DesktopPanels& panels() const { return m_panels; }
    DesktopStacks& stacks() { return m_stacks; }
    const DesktopStacks& stacks() const { return m_stacks; }
    DesktopDrag& drag() { return m_drag; }
    const DesktopDrag& drag() const { return m_drag; }
    DesktopMenu& menu() { return m_menu; }
    const DesktopMenu& menu() const { return m_menu; }
    DesktopVeil& veil() { return m_veil; }
    const DesktopVeil& veil() const { return m_veil; }
    DesktopTopology& topology() { return m_topology; }
    const DesktopTopology& topology() const { return m_topology; }

    void show();
    void hide();
    void toggle();
    bool isVisible() const { return m_isVisible; }

    // Brings the panels in step with the arrangement, then the stacks and overlaps.
    void sync();

    // The stored instance of an id, if the arrangement has it.
    std::optional<WidgetInstance> instance(const QUuid& id) const;
    // The panel of an id and its state, if it has one.
    PanelWindow* panel(const QUuid& id) const { return m_panels.panel(id); }
    PanelState* panelState(const QUuid& id) const { return m_panels.panelState(id); }

signals:
    // The user picked "Widget Settings…" in a tile's menu.
    void editWidgetRequested(const QUuid& id, const QString& kind);

private:
    void scheduleSync();

    ThemeStore& m_theme;
    TickCoordinator& m_ticker;
    GridStore& m_grid;
    SurfaceViewModel& m_surface;
    AppSettings& m_settings;

    bool m_isVisible = false;
    bool m_startupCodeReleasing = false;
    DesktopTasks m_tasks;
    TileServices m_tileServices;

    // Declared last so that the panels close before anything else goes.
    DesktopTopology m_topology{*this};
    DesktopStacks m_stacks{*this};
    DesktopVeil m_veil{*this};
    DesktopDrag m_drag{*this};
    DesktopMenu m_menu{*this};
    DesktopPanels m_panels{*this};
};

} // namespace qv
