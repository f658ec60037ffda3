#pragma once

#include "layouts/DesktopTasks.h"
#include "layouts/LayoutDisplay.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "desktop/PanelWindow.h"
#include "desktop/StackRotation.h"
#include "desktop/StackScrollGesture.h"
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
class ScreenProvider;
class ArrangementMemory;
namespace platform {
class DesktopWindowSystem;
class MotionPreference;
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

    // Wiring (tests install fakes; defaults are the real window, screens and clock).
    void setPanelFactory(PanelFactory factory) { m_factory = std::move(factory); }
    void setScreens(ScreenProvider* screens) { m_screens = screens; }
    // Seconds since 1970 on the controller's clock.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    // Whether the displays are still settling after a change (no positions written then).
    void setSettlingProbe(std::function<bool()> probe) { m_isSettling = std::move(probe); }
    // The display watcher whose transitions veil the panels and whose settled
    // changes put them back; without one nothing is ever settling.
    void setTopology(ScreenTopologyWatcher* topology);
    // The window system that tells occlusion and workspace changes.
    void setWindowSystem(platform::DesktopWindowSystem* system);
    // Whether the user asked for less motion (fades then jump).
    void setMotionPreference(platform::MotionPreference* preference) { m_motion = preference; }
    // The remembered homes and arrangements per display set, and how the
    // connected displays are read (both default to the process's own).
    void setTopologyMemory(ArrangementMemory* memory) { m_memory = memory; }
    void setDisplayReader(std::function<QList<LayoutDisplay>()> reader) { m_readDisplays = std::move(reader); }
    // The services smart rotation asks; each stays unset until its service exists.
    void setStackSources(StackEventReader::Sources sources);
    DesktopTasks& tasks() { return m_tasks; }

    ThemeStore& theme() const { return m_theme; }
    TickCoordinator& ticker() const { return m_ticker; }
    GridStore& grid() const { return m_grid; }
    SurfaceViewModel& surface() const { return m_surface; }
    AppSettings& settings() const { return m_settings; }

    void show();
    void hide();
    void toggle();
    bool isVisible() const { return m_isVisible; }
    // Shown widgets that sit away from their home display.
    int visitorCount() const;

    // Brings the panels in step with the arrangement.
    void sync();
    QString layoutSignature() const;

    // Geometry of a panel, through the installed screens.
    QSizeF windowSize(const WidgetInstance& instance) const;
    QPointF origin(const WidgetInstance& instance, const QSizeF& size) const;
    QRectF resolveBounds(const PanelWindow& panel) const;

    // Stacks.
    void applyStackVisibility();
    bool isHiddenStackMember(const QUuid& id) const;
    void stepStack(const QUuid& stackID, int by);
    void advanceStacks(double now);
    const StackRotation& stacks() const { return m_stacks; }

    // Dropping and overlaps.
    void handleDragEnded(const QUuid& draggedID);
    void pushOutOfOverlap(const QUuid& id);
    void resolveAllOverlaps();

    // The tile menu and its actions; each action answers whether its data were usable.
    QMenu* contextMenu(const QUuid& id);
    bool isLocked(const QUuid& id) const;
    bool performMenuAction(const QString& action, const QVariant& data);

    // Veil while displays change, and the fades it uses.
    void setVeil(bool veiled);
    bool veiled() const { return m_veiled; }
    void fadePanels(double alpha);
    void scheduleOcclusionRefresh();
    void refreshOcclusion();
    void scheduleVisibilityCheck();
    void healVisibility();
    void adoptArrangement(const ScreenTopologyWatcher::Change& change);
    void reassertAfterDisplaysReturned();

    // Panel callbacks, reachable for tests and the real panel alike.
    bool plainClick(const QUuid& id);
    bool scroll(const QUuid& id, const QWheelEvent& event);
    QList<QRectF> snapCandidates(const QUuid& id) const;
    void userDragged(const QUuid& id);

    // Read access for the capture tools and tests.
    PanelWindow* panel(const QUuid& id) const;
    PanelState* panelState(const QUuid& id) const;
    std::optional<QRectF> debugPanelFrame(const QUuid& id) const;
    QList<QUuid> panelIDs() const { return m_panels.keys(); }
    bool isDragging() const { return m_isDragging; }
    std::optional<QUuid> draggingID() const { return m_draggingID; }
    int pendingOverlapWrites() const { return m_pendingOverlapWrites; }

    // Log lines of repairs, newest last (also sent to the "Desktop" category).
    const QStringList& repairLog() const { return m_repairLog; }

signals:
    // The user picked "Widget Settings…" in a tile's menu.
    void editWidgetRequested(const QUuid& id, const QString& kind);

private:
    // The ids of each stack's members in stack order, read from the arrangement in one pass.
    using StackMembers = QHash<QUuid, QList<QUuid>>;
    StackMembers stacksNow() const;
    // The members of the stacks that are not their stack's shown card.
    QSet<QUuid> hiddenStackMembers(const StackMembers& stacks) const;
    void applyStackVisibility(const StackMembers& stacks);
    void highlightChanged();
    void spawn(const WidgetInstance& instance, const StackMembers& stacks);
    void removePanel(const QUuid& id);
    void updatePlacement(const QUuid& id);
    std::optional<WidgetInstance> instance(const QUuid& id) const;
    ScreenProvider& screens() const;
    double now() const;
    bool isSettling() const;
    void scheduleSync();
    void unveil();
    bool isTransitioning() const;
    // Whether a widget sits away from its home display, the displays read once.
    std::function<bool(const QUuid&)> visitorProbe() const;
    void logRepair(const QString& line);

    ThemeStore& m_theme;
    TickCoordinator& m_ticker;
    GridStore& m_grid;
    SurfaceViewModel& m_surface;
    AppSettings& m_settings;

    QHash<QUuid, PanelWindow*> m_panels; // owned; disposed when removed
    QHash<QUuid, PanelState*> m_panelStates;
    StackRotation m_stacks;
    StackScrollGesture m_stackScroll;
    bool m_veiled = false;
    bool m_isVisible = false;
    bool m_isDragging = false;
    std::optional<QUuid> m_draggingID;
    bool m_isResolvingOverlaps = false;
    int m_pendingOverlapWrites = 0;
    QString m_sweptSignature;
    bool m_syncQueued = false;
    DesktopTasks m_tasks;
    ScreenTopologyWatcher* m_topology = nullptr;
    platform::DesktopWindowSystem* m_windowSystem = nullptr;
    std::optional<bool> m_lastTransition;
    QStringList m_repairLog;
    // Where the sweep put a visitor whose stored position it kept: that position and the panel origin.
    struct VisitorPlace {
        QPointF stored;
        QPointF origin;
    };
    QHash<QUuid, VisitorPlace> m_visitorPlaces;
    std::optional<QUuid> m_highlighted; // the panel whose state says it is highlighted

    PanelFactory m_factory;
    ScreenProvider* m_screens = nullptr;
    std::function<double()> m_now;
    std::function<bool()> m_isSettling;
    platform::MotionPreference* m_motion = nullptr;
    ArrangementMemory* m_memory = nullptr;
    std::function<QList<LayoutDisplay>()> m_readDisplays;
    StackEventReader::Sources m_stackSources;
};

} // namespace qv
