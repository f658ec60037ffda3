/*
 * Turns changes in the grid store, the clock, the screens and the window system into work for the
 * desktop's parts. A layout change queues sync(), which takes the panels first, then the cards
 * shown in stacks, then the overlap sweep; while the desktop is hidden it stops after the panels.
 * Display transitions go to the veil, and settled ones to the topology.
 */
#include "desktop/DesktopController.h"

#include "desktop/DesktopLog.h"
#include "kit/Font.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "model/GridStore.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/FreedPages.h"
#include "platform/ResidentCode.h"
#include "platform/SleepWatcher.h"
#include "platform/WindowPixels.h"
#include "scene/StraightFrames.h"
#include "time/TickCoordinator.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcDesktop, "quorvane.desktop")

namespace qv {

DesktopController::DesktopController(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid,
                                     SurfaceViewModel& surface, AppSettings& settings, QObject* parent)
    : QObject(parent)
    , m_theme(theme)
    , m_ticker(ticker)
    , m_grid(grid)
    , m_surface(surface)
    , m_settings(settings)
{
    m_tasks.setParent(this);
    // The tiles' frames laid by hand go to their X windows straight.
    StraightFrames::putDirectly({&platform::WindowPixels::canPut, &platform::WindowPixels::put, &platform::WindowPixels::send});
    // Every publication gets its own pass: the overlap sweep counts its echoes.
    // The panels learn of a change only from this pass, and only when it alters them.
    connect(&m_grid, &GridStore::layoutChanged, this, &DesktopController::scheduleSync);
    connect(&m_grid, &GridStore::highlightedIDChanged, this, [this] { m_panels.highlightChanged(); });
    // Queued like the others, so the first pass runs after the constructor has returned.
    scheduleSync();
    connect(&m_ticker, &TickCoordinator::nowChanged, this, [this](const QDateTime& time) {
        // The stacks count in seconds with fractions: 1500 ms arrive as 1.5.
        m_stacks.advance(double(time.toMSecsSinceEpoch()) / 1000.0);
    });
    // Waking, screen changes and workspace changes can uncover or cover panels.
    const auto refreshOcclusion = [this] { m_veil.scheduleOcclusionRefresh(); };
    connect(&platform::SleepWatcher::shared(), &platform::SleepWatcher::didWake, this, refreshOcclusion);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, refreshOcclusion);
        connect(app, &QGuiApplication::screenRemoved, this, refreshOcclusion);
    }
}

void DesktopController::setTopology(ScreenTopologyWatcher* topology)
{
    // A replaced watcher must lose its connections here, or its transitions would go on driving
    // the veil beside the new one's.
    if (ScreenTopologyWatcher* previous = m_topology.watcher())
        disconnect(previous, nullptr, this, nullptr);
    m_topology.setWatcher(topology);
    if (!topology)
        return;
    connect(topology, &ScreenTopologyWatcher::transitioningChanged, this, [this](bool on) {
        if (!m_topology.takeTransition(on))
            return;
        // The veil changes only after the watcher's signal has been delivered to everyone; the
        // flag is copied for that later call.
        QMetaObject::invokeMethod(this, [this, on] { m_veil.setVeiled(on); }, Qt::QueuedConnection);
    });
    connect(topology, &ScreenTopologyWatcher::settled, this, [this](const ScreenTopologyWatcher::Change& change) {
        // The new arrangement is adopted first, so that the panels are reasserted against the
        // displays as they now stand.
        m_topology.adoptArrangement(change);
        m_topology.reassertAfterDisplaysReturned();
        m_veil.scheduleOcclusionRefresh();
    });
}

void DesktopController::setWindowSystem(platform::DesktopWindowSystem* system)
{
    if (platform::DesktopWindowSystem* previous = m_veil.windowSystem())
        disconnect(previous, nullptr, this, nullptr);
    m_veil.setWindowSystem(system);
    if (!system)
        return;
    const auto refreshOcclusion = [this] { m_veil.scheduleOcclusionRefresh(); };
    connect(system, &platform::DesktopWindowSystem::currentDesktopChanged, this, refreshOcclusion);
    connect(system, &platform::DesktopWindowSystem::stackingChanged, this, refreshOcclusion);
}

DesktopController::~DesktopController() = default;

void DesktopController::scheduleSync()
{
    // Calls are not merged: three layout changes in one turn of the event loop give three passes,
    // and each reads the layout as it stands when it runs.
    QMetaObject::invokeMethod(this, &DesktopController::sync, Qt::QueuedConnection);
}

std::optional<WidgetInstance> DesktopController::instance(const QUuid& id) const
{
    const int index = m_grid.layout().indexOf(id);
    if (index < 0)
        return std::nullopt;
    // Hands out a copy, which stays usable while the caller goes on to change the grid.
    return m_grid.layout().instances[index];
}

void DesktopController::show()
{
    // Set before sync(), which would otherwise return after the panels and leave the ticker,
    // stacks and overlaps alone.
    m_isVisible = true;
    sync();
    m_stacks.applyVisibility();
    m_ticker.setActive(!m_panels.isEmpty());
    // During a transition the veil is left to the handler installed in setTopology().
    if (m_veil.veiled() && !m_topology.isTransitioning())
        m_veil.unveil();
    m_veil.scheduleVisibilityCheck();
    // Code first run after the release maps the pages around it for good.
    if (!std::exchange(m_startupCodeReleasing, true))
        QTimer::singleShot(startupCodeReleaseMs, this, [] {
            // The exchange answers the old flag, so only the first show() arms this timer; showing
            // again after a hide does not.
            kit::letGoOfTexts();
            platform::FreedPages::handBackSoon();
            const qint64 bytes = platform::ResidentCode::release();
            qCInfo(lcDesktop, "start-up code released: %lld KB advised", static_cast<long long>(bytes >> 10));
        });
}

void DesktopController::hide()
{
    // The windows are only ordered out and stay in the panel list, so show() can bring them back.
    for (PanelWindow* panel : m_panels.windows())
        panel->orderOut();
    m_isVisible = false;
    m_ticker.setActive(false);
}

void DesktopController::toggle()
{
    if (m_isVisible)
        hide();
    else
        show();
}

void DesktopController::sync()
{
    // Worked out once and given to both steps, so panels and stacks go by the same grouping within
    // a pass.
    const DesktopStacks::Members stacks = m_stacks.members();
    m_panels.sync(stacks);
    if (!m_isVisible)
        return;
    // Ticks are wanted only while the desktop is visible and has at least one panel.
    m_ticker.setActive(!m_panels.isEmpty());
    m_stacks.applyVisibility(stacks);
    m_drag.sweepAfterSync();
}

} // namespace qv
