#include "desktop/DesktopController.h"

#include "desktop/DesktopPanel.h"
#include "desktop/PanelGeometry.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "desktop/PanelState.h"
#include "desktop/SurfaceViewModel.h"
#include "desktop/WidgetDesktopRoot.h"
#include "model/GridStore.h"
#include "platform/DesktopWindowSystem.h"
#include "platform/ScreenProvider.h"
#include "desktop/DesktopLog.h"
#include "platform/SleepWatcher.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QDateTime>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcDesktop, "quorvane.desktop")

namespace qv {

namespace {

constexpr double sizeTolerance = 0.5;

} // namespace

DesktopController::DesktopController(ThemeStore& theme, TickCoordinator& ticker, GridStore& grid,
                                     SurfaceViewModel& surface, AppSettings& settings, QObject* parent)
    : QObject(parent)
    , m_theme(theme)
    , m_ticker(ticker)
    , m_grid(grid)
    , m_surface(surface)
    , m_settings(settings)
{
    m_factory = [](DesktopController& controller, const WidgetInstance&, PanelState& state) {
        return WidgetDesktopRoot::makePanel(controller, state);
    };
    m_tasks.setParent(this);
    // Every publication gets its own pass: the overlap sweep counts its echoes.
    // The panels learn of a change only from this pass, and only when it alters them.
    connect(&m_grid, &GridStore::layoutChanged, this, &DesktopController::scheduleSync);
    connect(&m_grid, &GridStore::highlightedIDChanged, this, &DesktopController::highlightChanged);
    scheduleSync();
    connect(&m_ticker, &TickCoordinator::nowChanged, this, [this](const QDateTime& time) {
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
    if (ScreenTopologyWatcher* previous = m_topology.watcher())
        disconnect(previous, nullptr, this, nullptr);
    m_topology.setWatcher(topology);
    if (!topology)
        return;
    connect(topology, &ScreenTopologyWatcher::transitioningChanged, this, [this](bool on) {
        if (!m_topology.takeTransition(on))
            return;
        QMetaObject::invokeMethod(this, [this, on] { m_veil.setVeiled(on); }, Qt::QueuedConnection);
    });
    connect(topology, &ScreenTopologyWatcher::settled, this, [this](const ScreenTopologyWatcher::Change& change) {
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

DesktopController::~DesktopController()
{
    for (PanelWindow* panel : std::as_const(m_panels)) {
        panel->callbacks = {};
        panel->dispose();
    }
}

void DesktopController::scheduleSync()
{
    QMetaObject::invokeMethod(this, &DesktopController::sync, Qt::QueuedConnection);
}

std::optional<WidgetInstance> DesktopController::instance(const QUuid& id) const
{
    const int index = m_grid.layout().indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_grid.layout().instances[index];
}

PanelWindow* DesktopController::panel(const QUuid& id) const
{
    return m_panels.value(id, nullptr);
}

PanelState* DesktopController::panelState(const QUuid& id) const
{
    return m_panelStates.value(id, nullptr);
}

std::optional<QRectF> DesktopController::debugPanelFrame(const QUuid& id) const
{
    if (const PanelWindow* p = panel(id))
        return p->frame();
    return std::nullopt;
}

void DesktopController::show()
{
    m_isVisible = true;
    sync();
    m_stacks.applyVisibility();
    m_ticker.setActive(!m_panels.isEmpty());
    if (m_veil.veiled() && !m_topology.isTransitioning())
        m_veil.unveil();
    m_veil.scheduleVisibilityCheck();
}

void DesktopController::hide()
{
    for (auto& panel : m_panels)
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
    const QList<WidgetInstance>& all = m_grid.layout().instances;
    QList<WidgetInstance> wanted;
    QSet<QUuid> wantedIDs;
    for (const WidgetInstance& i : all) {
        if (i.setting(QStringLiteral("lockOnly")) == QStringLiteral("1"))
            continue;
        wanted.append(i);
        wantedIDs.insert(i.id);
    }
    for (const QUuid& id : m_panels.keys()) {
        if (!wantedIDs.contains(id))
            removePanel(id);
    }
    const DesktopStacks::Members stacks = m_stacks.members();
    for (const WidgetInstance& i : wanted) {
        if (!m_panels.contains(i.id))
            spawn(i, stacks);
        else if (PanelState* state = panelState(i.id))
            state->present(i, DesktopStacks::placeIn(stacks, i));
    }
    for (const WidgetInstance& i : wanted) {
        if (m_drag.draggingID() == i.id)
            continue;
        PanelWindow* p = panel(i.id);
        if (!p)
            continue;
        const QSizeF size = m_topology.windowSize(i);
        QPointF at = m_topology.origin(i, size);
        if (const auto kept = m_topology.keptVisitorOrigin(i))
            at = *kept;
        const QRectF frame = p->frame();
        const bool resized = std::abs(frame.width() - size.width()) > sizeTolerance
            || std::abs(frame.height() - size.height()) > sizeTolerance;
        if (resized) {
            p->setMagnification(i.scale());
            p->setFrame(QRectF(at, size));
        } else if (std::abs(frame.x() - at.x()) > sizeTolerance || std::abs(frame.y() - at.y()) > sizeTolerance) {
            p->setFrameOrigin(at);
        }
    }
    if (!m_isVisible)
        return;
    m_ticker.setActive(!m_panels.isEmpty());
    m_stacks.applyVisibility(stacks);
    m_drag.sweepAfterSync();
}

void DesktopController::removePanel(const QUuid& id)
{
    PanelWindow* p = m_panels.take(id);
    m_topology.forgetVisitor(id);
    if (PanelState* state = m_panelStates.take(id))
        state->deleteLater();
    if (p) {
        p->callbacks = {};
        p->orderOut();
        p->dispose();
    }
    m_drag.forget(id);
}

void DesktopController::spawn(const WidgetInstance& instance, const DesktopStacks::Members& stacks)
{
    const QUuid id = instance.id;
    auto* state = new PanelState(this);
    state->present(instance, DesktopStacks::placeIn(stacks, instance));
    state->setHighlighted(m_grid.highlightedID() == id);
    if (state->highlighted()) {
        m_highlighted = id;
        qCInfo(lcDesktop, "panel %s highlighted", qPrintable(id.toString(QUuid::WithoutBraces).toUpper()));
    }
    state->onStackStep = [this, id](int by) {
        if (const auto i = this->instance(id); i && i->stackID)
            m_stacks.step(*i->stackID, by);
    };
    m_panelStates.insert(id, state);
    PanelWindow* p = m_factory(*this, instance, *state).release();
    const QSizeF size = m_topology.windowSize(instance);
    p->setMagnification(instance.scale());
    p->setFrame(QRectF(m_topology.origin(instance, size), size));

    PanelCallbacks& c = p->callbacks;
    c.onUserDrag = [this, id] { m_drag.userDragged(id); };
    c.onDragEnded = [this, id] { m_drag.handleDragEnded(id); };
    c.onPlainClick = [this, id](const QPointF&) { return m_menu.plainClick(id); };
    c.contextMenuProvider = [this, id] { return m_menu.contextMenu(id); };
    c.isPositionLocked = [this, id] { return m_menu.isLocked(id); };
    c.onScroll = [this, id](const QWheelEvent& event) { return m_stacks.scroll(id, event); };
    c.snapCandidates = [this, id] { return m_drag.snapCandidates(id); };
    p->snapMargin = PanelGeometry::margin;
    c.onHoverChange = [this, id](bool inside) {
        if (PanelState* s = panelState(id))
            s->setHovering(inside);
    };
    c.onPlacementChange = [this, id] { updatePlacement(id); };
    c.onKeyChange = [this, id](bool key) {
        if (PanelState* s = panelState(id))
            s->setKey(key);
    };
    state->onBeginEditing = [this, id] {
        if (PanelWindow* w = panel(id))
            w->makeKey();
    };
    state->onEndEditing = [this, id] {
        if (PanelWindow* w = panel(id))
            w->resignKey();
    };
    QMetaObject::invokeMethod(this, [this, id] { updatePlacement(id); }, Qt::QueuedConnection);
    m_panels.insert(id, p);

    if (!instance.hasFreePosition() && !m_topology.isSettling()) {
        const QPointF stored = PanelGeometry::storedPosition(p->frame());
        m_grid.updatePosition(id, stored.x(), stored.y());
    }
    p->setAlpha(m_veil.veiled() ? 0 : 1);
    if (m_isVisible)
        p->orderFront();
    m_veil.scheduleVisibilityCheck();
}

void DesktopController::updatePlacement(const QUuid& id)
{
    PanelWindow* p = panel(id);
    PanelState* state = panelState(id);
    if (!p || !state || state->liquid().dragging())
        return;
    const QRectF tile = PanelGeometry::tileFrame(p->frame());
    // The screen under the tile's centre: its desktop picture is behind the glass.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRectF qtTile = QtScreenProvider::toQtRect(tile, QRectF(primary->geometry()));
        if (QScreen* screen = QGuiApplication::screenAt(qtTile.center().toPoint()))
            state->liquid().setScreen(screen);
    }
    if (state->liquid().tileRect() != tile)
        state->liquid().setTileRect(tile);
}

void DesktopController::highlightChanged()
{
    const std::optional<QUuid> now = m_grid.highlightedID();
    if (now == m_highlighted)
        return;
    if (m_highlighted) {
        if (PanelState* s = panelState(*m_highlighted))
            s->setHighlighted(false);
    }
    m_highlighted = now;
    if (now) {
        if (PanelState* s = panelState(*now)) {
            s->setHighlighted(true);
            qCInfo(lcDesktop, "panel %s highlighted", qPrintable(now->toString(QUuid::WithoutBraces).toUpper()));
        }
    }
}

} // namespace qv
