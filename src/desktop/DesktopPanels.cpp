/*
 * Keeps one panel and one panel state for each widget instance that belongs on the desktop, both
 * found by the instance's id. sync compares the stored layout with the open panels: it removes,
 * then spawns or updates, then moves what is out of place. The callbacks set up in spawn lead user
 * input back to the desktop's drag, menu and stack parts, and placement changes on to the glass
 * through updatePlacement. They carry ids rather than instances, so each call looks up the present
 * state.
 */
#include "desktop/DesktopPanels.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopLog.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelState.h"
#include "desktop/WidgetDesktopRoot.h"
#include "model/GridStore.h"
#include "parts/ReceivesOwnClicks.h"
#include "platform/ScreenProvider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <cmath>

namespace qv {

namespace {

// How far a panel's frame may stray from its place before it is moved.
constexpr double panelFrameTolerance = 0.5;

} // namespace

DesktopPanels::DesktopPanels(DesktopController& desktop)
    : m_desktop(desktop)
{
    // The factory is a member and can be replaced; spawn takes over the panel it returns.
    m_factory = [](DesktopController& controller, const WidgetInstance&, PanelState& state) {
        return WidgetDesktopRoot::makePanel(controller, state);
    };
}

// Callbacks are cleared first because they hold this object and a panel's dispose() may delete it
// later, sending events until then.
DesktopPanels::~DesktopPanels()
{
    for (PanelWindow* panel : std::as_const(m_panels)) {
        panel->callbacks = {};
        panel->dispose();
    }
}

PanelWindow* DesktopPanels::panel(const QUuid& id) const
{
    return m_panels.value(id, nullptr);
}

PanelState* DesktopPanels::panelState(const QUuid& id) const
{
    return m_panelStates.value(id, nullptr);
}

std::optional<QRectF> DesktopPanels::debugPanelFrame(const QUuid& id) const
{
    if (const PanelWindow* p = panel(id))
        return p->frame();
    return std::nullopt;
}

// Brings the panels in line with the layout and can be run again at any time: a panel already in
// place is not moved.
void DesktopPanels::sync(const DesktopStacks::Members& stacks)
{
    const QList<WidgetInstance>& all = m_desktop.grid().layout().instances;
    QList<WidgetInstance> wanted;
    QSet<QUuid> wantedIDs;
    for (const WidgetInstance& i : all) {
        // A tile whose setting changes to this loses its open panel as well, because its id is
        // missing from wantedIDs below.
        if (i.setting(QStringLiteral("lockOnly")) == QStringLiteral("1"))
            continue;
        wanted.append(i);
        wantedIDs.insert(i.id);
    }
    // keys() returns a copy, so remove() can take entries out while the loop runs.
    for (const QUuid& id : m_panels.keys()) {
        if (!wantedIDs.contains(id))
            remove(id);
    }
    QList<std::pair<QUuid, QPointF>> placed;
    for (const WidgetInstance& i : wanted) {
        if (!m_panels.contains(i.id))
            spawn(i, stacks, placed);
        else if (PanelState* state = panelState(i.id))
            state->present(i, DesktopStacks::placeIn(stacks, i));
    }
    DesktopTopology& topology = m_desktop.topology();
    for (const WidgetInstance& i : wanted) {
        // The tile in the user's hand keeps following the pointer; its stored place would pull it
        // back.
        if (m_desktop.drag().draggingID() == i.id)
            continue;
        PanelWindow* p = panel(i.id);
        if (!p)
            continue;
        const QSizeF size = topology.windowSize(i);
        QPointF at = topology.origin(i, size);
        // An origin kept for a visitor takes the place of the computed one.
        if (const auto kept = topology.keptVisitorOrigin(i))
            at = *kept;
        const QRectF frame = p->frame();
        // The tolerance absorbs the rounding done when a frame is set. A place of 100.2 against a
        // frame at 100 is left alone, while 101 moves the panel; an exact comparison could move it
        // on every pass.
        const bool resized = std::abs(frame.width() - size.width()) > panelFrameTolerance
            || std::abs(frame.height() - size.height()) > panelFrameTolerance;
        if (resized) {
            p->setMagnification(i.scale());
            p->setFrame(QRectF(at, size));
        } else if (std::abs(frame.x() - at.x()) > panelFrameTolerance
                   || std::abs(frame.y() - at.y()) > panelFrameTolerance) {
            p->setFrameOrigin(at);
        }
    }
    // One change and one save for every tile placed in the pass (a desk of
    // many tiles would otherwise write its files and sweep once per tile).
    if (!placed.isEmpty())
        m_desktop.grid().updatePositions(placed);
}

// Both entries leave the maps before teardown, so a placement update still queued for this id
// finds nothing. Callbacks are cleared before orderOut, so that hiding the panel does not call
// back into the desktop.
void DesktopPanels::remove(const QUuid& id)
{
    PanelWindow* p = m_panels.take(id);
    m_desktop.topology().forgetVisitor(id);
    if (PanelState* state = m_panelStates.take(id))
        state->deleteLater();
    if (p) {
        p->callbacks = {};
        p->orderOut();
        p->dispose();
    }
    m_desktop.drag().forget(id);
}

// Builds state, panel and callbacks for one instance. The order counts: the state exists before
// the factory uses it, and snapMargin and alpha are set before the panel is shown.
void DesktopPanels::spawn(const WidgetInstance& instance, const DesktopStacks::Members& stacks,
                          QList<std::pair<QUuid, QPointF>>& placed)
{
    DesktopController* const desktop = &m_desktop;
    const QUuid id = instance.id;
    auto* state = new PanelState(desktop);
    state->present(instance, DesktopStacks::placeIn(stacks, instance));
    state->setHighlighted(m_desktop.grid().highlightedID() == id);
    if (state->highlighted()) {
        m_highlighted = id;
        qCInfo(lcDesktop, "panel %s highlighted", qPrintable(id.toString(QUuid::WithoutBraces).toUpper()));
    }
    state->onStackStep = [desktop, id](int by) {
        // Looks the instance up again at each step, as the tile may have left its stack or the
        // layout since.
        if (const auto i = desktop->instance(id); i && i->stackID)
            desktop->stacks().step(*i->stackID, by);
    };
    m_panelStates.insert(id, state);
    // Ownership passes to the map's plain pointer and ends with dispose(), in remove() or the
    // destructor.
    PanelWindow* p = m_factory(m_desktop, instance, *state).release();
    const DesktopTopology& topology = m_desktop.topology();
    const QSizeF size = topology.windowSize(instance);
    p->setMagnification(instance.scale());
    p->setFrame(QRectF(topology.origin(instance, size), size));

    PanelCallbacks& c = p->callbacks;
    c.onUserDrag = [desktop, id] { desktop->drag().userDragged(id); };
    c.onDragEnded = [desktop, id] { desktop->drag().handleDragEnded(id); };
    c.onPlainClick = [desktop, id](const QPointF&) { return desktop->menu().plainClick(id); };
    c.contextMenuProvider = [desktop, id]() -> QMenu* {
        // A text field's own menu opens there instead (it carries Widget Settings… itself).
        if (ReceivesOwnClicks::ownContextMenuAt(QCursor::pos()))
            return nullptr;
        return desktop->menu().contextMenu(id);
    };
    c.isPositionLocked = [desktop, id] { return desktop->menu().isLocked(id); };
    c.onScroll = [desktop, id](const QWheelEvent& event) { return desktop->stacks().scroll(id, event); };
    c.snapCandidates = [desktop, id] { return desktop->drag().snapCandidates(id); };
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
    // The first setFrame ran before onPlacementChange was set. This queued call makes up for it,
    // after the panel has entered m_panels.
    QMetaObject::invokeMethod(desktop, [this, id] { updatePlacement(id); }, Qt::QueuedConnection);
    m_panels.insert(id, p);

    // A tile without a position of its own keeps the place it was given; sync stores these
    // together. While the topology is settling nothing is recorded.
    if (!instance.hasFreePosition() && !topology.isSettling())
        placed.append({id, PanelGeometry::storedPosition(p->frame())});
    // Set before orderFront, so a tile added under the veil does not show for a moment.
    p->setAlpha(m_desktop.veil().veiled() ? 0 : 1);
    if (m_desktop.isVisible())
        p->orderFront();
    m_desktop.veil().scheduleVisibilityCheck();
}

// Passes the tile's rectangle, without the window's margin, and its screen to the glass. During a
// liquid drag it leaves both alone.
void DesktopPanels::updatePlacement(const QUuid& id)
{
    PanelWindow* p = panel(id);
    PanelState* state = panelState(id);
    if (!p || !state || state->liquid().dragging())
        return;
    const QRectF tile = PanelGeometry::tileFrame(p->frame());
    // The screen under the tile's centre: its desktop picture is behind the glass.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRectF qtTile = QtScreenProvider::toQtRect(tile, QRectF(primary->geometry()));
        // A centre that lies on no screen gives null, and the glass keeps the screen it had.
        if (QScreen* screen = QGuiApplication::screenAt(qtTile.center().toPoint()))
            state->liquid().setScreen(screen);
    }
    if (state->liquid().tileRect() != tile)
        state->liquid().setTileRect(tile);
}

// Moves the highlight from the old state to the new one. The id is remembered even when it has no
// panel yet; spawn then sets the highlight on the new state.
void DesktopPanels::highlightChanged()
{
    const std::optional<QUuid> now = m_desktop.grid().highlightedID();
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
