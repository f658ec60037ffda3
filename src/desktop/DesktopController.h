#pragma once

#include "layouts/DesktopTasks.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "desktop/DesktopDrag.h"
#include "desktop/DesktopMenu.h"
#include "desktop/DesktopStacks.h"
#include "desktop/DesktopTopology.h"
#include "desktop/DesktopVeil.h"
#include "desktop/PanelWindow.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetInstance.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

class QMenu;

namespace qv {

class AppSettings;
class GridStore;
class PanelState;
namespace platform {
class DesktopWindowSystem;
}
class SurfaceViewModel;
class ThemeStore;
class TickCoordinator;

// Puts the arrangement on the desktop: one panel per shown instance, kept in
// step with what the grid store publishes, with dragging, snapping, stacks,
// the tile menu and the veil while displays change. Main thread only.
class DesktopController : public QObject {
    Q_OBJECT
public:
    // Makes the panel of an instance; the real one builds a window with the tile.
    using PanelFactory = std::function<PanelWindowPtr(DesktopController&, const WidgetInstance&, PanelState&)>;

    DesktopController(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid, SurfaceViewModel& surface,
                      AppSettings& settings, QObject* parent = nullptr);
    ~DesktopController() override;

    // Wiring (tests install fakes; the default panel is the real window).
    void setPanelFactory(PanelFactory factory) { m_factory = std::move(factory); }
    // The display watcher whose transitions veil the panels and whose settled
    // changes put them back; without one nothing is ever settling.
    void setTopology(ScreenTopologyWatcher* topology);
    // The window system that tells occlusion and workspace changes.
    void setWindowSystem(platform::DesktopWindowSystem* system);
    // The application's objects the panels' tiles use (the shared alarm, the weather).
    void setTileServices(const TileServices& services) { m_tileServices = services; }
    const TileServices& tileServices() const { return m_tileServices; }
    DesktopTasks& tasks() { return m_tasks; }

    // The parts, each one concern of the desktop.
    DesktopTopology& topology() { return m_topology; }
    const DesktopTopology& topology() const { return m_topology; }
    DesktopStacks& stacks() { return m_stacks; }
    const DesktopStacks& stacks() const { return m_stacks; }
    DesktopVeil& veil() { return m_veil; }
    const DesktopVeil& veil() const { return m_veil; }
    DesktopDrag& drag() { return m_drag; }
    const DesktopDrag& drag() const { return m_drag; }
    DesktopMenu& menu() { return m_menu; }
    const DesktopMenu& menu() const { return m_menu; }

    ThemeStore& theme() const { return m_theme; }
    TickCoordinator& ticker() const { return m_ticker; }
    GridStore& grid() const { return m_grid; }
    SurfaceViewModel& surface() const { return m_surface; }
    AppSettings& settings() const { return m_settings; }

    void show();
    void hide();
    void toggle();
    bool isVisible() const { return m_isVisible; }

    // Brings the panels in step with the arrangement.
    void sync();

    // The stored instance of an id, if the arrangement has it.
    std::optional<WidgetInstance> instance(const QUuid& id) const;

    // Read access for the capture tools and tests.
    PanelWindow* panel(const QUuid& id) const;
    PanelState* panelState(const QUuid& id) const;
    std::optional<QRectF> debugPanelFrame(const QUuid& id) const;
    QList<QUuid> panelIDs() const { return m_panels.keys(); }
    const QHash<QUuid, PanelWindow*>& panelWindows() const { return m_panels; }

signals:
    // The user picked "Widget Settings…" in a tile's menu.
    void editWidgetRequested(const QUuid& id, const QString& kind);

private:
    void highlightChanged();
    void spawn(const WidgetInstance& instance, const DesktopStacks::Members& stacks);
    void removePanel(const QUuid& id);
    void updatePlacement(const QUuid& id);
    void scheduleSync();

    ThemeStore& m_theme;
    TickCoordinator& m_ticker;
    GridStore& m_grid;
    SurfaceViewModel& m_surface;
    AppSettings& m_settings;

    QHash<QUuid, PanelWindow*> m_panels; // owned; disposed when removed
    QHash<QUuid, PanelState*> m_panelStates;
    bool m_isVisible = false;
    bool m_syncQueued = false;
    DesktopTasks m_tasks;
    std::optional<QUuid> m_highlighted; // the panel whose state says it is highlighted

    PanelFactory m_factory;
    DesktopTopology m_topology{*this};
    DesktopStacks m_stacks{*this};
    DesktopVeil m_veil{*this};
    DesktopDrag m_drag{*this};
    DesktopMenu m_menu{*this};
    TileServices m_tileServices;
};

} // namespace qv
