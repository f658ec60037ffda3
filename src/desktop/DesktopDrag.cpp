/*
 * Decides where tiles end up after a drag, a resize or a pass over the arrangement. A panel's
 * window is larger than its tile by a margin, so overlaps are worked out on tile rectangles and
 * converted back before a window moves. A drop is stored first, then either stacked or pushed
 * aside. The sweep writes positions to the same grid store whose changes start passes, so it
 * counts its writes and compares layout signatures to know its own echo.
 */
#include "desktop/DesktopDrag.h"

#include "desktop/DesktopController.h"
#include "desktop/OverlapResolver.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelState.h"
#include "desktop/SurfaceViewModel.h"
#include "model/GridStore.h"
#include "model/PlacementGeometry.h"

#include <QSet>

namespace qv {

DesktopDrag::DesktopDrag(DesktopController& desktop)
    : m_desktop(desktop)
{
}

void DesktopDrag::userDragged(const QUuid& id)
{
    if (!m_desktop.panel(id))
        return;
    m_isDragging = true;
    m_draggingID = id;
    m_desktop.surface().setDragging(true);
    // May be called many times in one drag; the liquid state is told only at the first.
    if (PanelState* s = m_desktop.panelState(id); s && !s->liquid().dragging())
        s->liquid().setDragging(true);
}

QList<QRectF> DesktopDrag::snapCandidates(const QUuid& id) const
{
    const QHash<QUuid, PanelWindow*>& panels = m_desktop.panels().windows();
    QList<QRectF> out;
    for (auto it = panels.constBegin(); it != panels.constEnd(); ++it) {
        // Tile rectangles, not window frames, so that tiles snap to each other's visible edges and
        // not to margins.
        if (it.key() != id)
            out.append(PanelGeometry::tileFrame(it.value()->frame()));
    }
    return out;
}

void DesktopDrag::forget(const QUuid& id)
{
    // When some other panel leaves, the drag in progress goes on.
    if (m_draggingID == id) {
        m_draggingID.reset();
        m_isDragging = false;
    }
}

void DesktopDrag::handleDragEnded(const QUuid& draggedID)
{
    // Cleared before the panel is looked up, so a drag ends even when its panel has gone; left
    // set, the flag would hold off every later sweep.
    m_isDragging = false;
    m_draggingID.reset();
    m_desktop.surface().setDragging(false);
    PanelWindow* p = m_desktop.panel(draggedID);
    if (!p)
        return;
    const QRectF tile = PanelGeometry::tileFrame(p->frame());
    if (PanelState* s = m_desktop.panelState(draggedID)) {
        s->liquid().setDragging(false);
        s->liquid().setTileRect(tile);
    }
    GridStore& grid = m_desktop.grid();
    const QPointF stored = PanelGeometry::storedPosition(p->frame());
    // The drop is stored whatever follows. A pass caused by this write is queued, so it cannot run
    // before the stacking or push below is decided.
    grid.updatePosition(draggedID, stored.x(), stored.y());
    if (tile.width() <= 0 || tile.height() <= 0)
        return;
    const auto dragged = m_desktop.instance(draggedID);
    if (!dragged)
        return;
    QList<OverlapResolver::DropNeighbour> neighbours;
    QList<QUuid> ids;
    const DesktopStacks& stacks = m_desktop.stacks();
    // Cards a stack keeps hidden are no drop targets and no obstacles; only the shown one counts.
    const QSet<QUuid> hidden = stacks.hiddenMembers(stacks.members());
    const QHash<QUuid, PanelWindow*>& panels = m_desktop.panels().windows();
    for (auto it = panels.constBegin(); it != panels.constEnd(); ++it) {
        if (it.key() == draggedID || hidden.contains(it.key()))
            continue;
        const auto other = m_desktop.instance(it.key());
        // The flag marks a tile as fit for stacking: same size as the dragged one. A panel without
        // a stored instance is not.
        neighbours.append({PanelGeometry::tileFrame(it.value()->frame()), other && other->size == dragged->size});
        // Kept parallel to the neighbours, because the outcome names its partner by index:
        // stackWith 1 means ids[1].
        ids.append(it.key());
    }
    const OverlapResolver::DropOutcome outcome = OverlapResolver::dropOutcome(tile, neighbours);
    if (!outcome.overlapped)
        return;
    if (outcome.stackWith) {
        grid.groupIntoStack(draggedID, ids[*outcome.stackWith]);
        return;
    }
    pushOutOfOverlap(draggedID);
}

// Moves one tile clear of the others, after a drop or a resize from the menu. When it already
// fits, nothing is animated or written.
void DesktopDrag::pushOutOfOverlap(const QUuid& id)
{
    PanelWindow* p = m_desktop.panel(id);
    if (!p)
        return;
    const QRectF frame = p->frame();
    const QRectF tile = PanelGeometry::tileFrame(frame);
    QList<QRectF> obstacles;
    const DesktopStacks& stacks = m_desktop.stacks();
    const QSet<QUuid> hidden = stacks.hiddenMembers(stacks.members());
    const QHash<QUuid, PanelWindow*>& panels = m_desktop.panels().windows();
    for (auto it = panels.constBegin(); it != panels.constEnd(); ++it) {
        if (it.key() != id && !hidden.contains(it.key()))
            obstacles.append(PanelGeometry::tileFrame(it.value()->frame()));
    }
    const QRectF target
        = OverlapResolver::resolve(tile, obstacles, m_desktop.topology().resolveBounds(*p), PlacementGeometry::gap);
    if (target == tile)
        return;
    const QPointF to(target.x() - PanelGeometry::margin, target.y() - PanelGeometry::margin);
    p->animateFrameOrigin(to);
    // Computed from the target because the window is still animating. The store keeps the tile's
    // left and bottom edges: were the margin 10 and the window 120 high, a target at (50, 50)
    // would put the window at (40, 40) and store (50, 150).
    m_desktop.grid().updatePosition(id, to.x() + PanelGeometry::margin,
                                    to.y() + frame.height() - PanelGeometry::margin);
}

void DesktopDrag::resolveAllOverlaps()
{
    // A sweep would pull tiles about under the pointer during a drag, and the second flag keeps
    // one sweep from starting inside another.
    if (m_isDragging || m_isResolvingOverlaps)
        return;
    m_isResolvingOverlaps = true;
    DesktopTopology& topology = m_desktop.topology();
    QList<QUuid> order;
    QList<QRectF> tiles;
    QList<QRectF> bounds;
    const DesktopStacks& stacks = m_desktop.stacks();
    const QSet<QUuid> hidden = stacks.hiddenMembers(stacks.members());
    // Goes by the layout's order, not the panel hash's, whose order is arbitrary. The three lists
    // share their indexes, which the moves refer back to.
    for (const WidgetInstance& i : m_desktop.grid().layout().instances) {
        PanelWindow* p = m_desktop.panel(i.id);
        if (!p || hidden.contains(i.id))
            continue;
        order.append(i.id);
        tiles.append(PanelGeometry::tileFrame(p->frame()));
        bounds.append(topology.resolveBounds(*p));
    }
    // While displays settle, the windows still move apart but their places are not stored.
    const bool store = !topology.isSettling();
    std::function<bool(const QUuid&)> isVisitor;
    QList<std::pair<QUuid, QPointF>> moves;
    for (const OverlapResolver::SweepMove& move : OverlapResolver::sweep(tiles, bounds, PlacementGeometry::gap)) {
        const QUuid id = order[move.index];
        PanelWindow* p = m_desktop.panel(id);
        p->setFrameOrigin({move.target.x() - PanelGeometry::margin, move.target.y() - PanelGeometry::margin});
        if (!store)
            continue;
        // A visitor keeps the position it has at home, to go back there when its display returns.
        if (!isVisitor)
            isVisitor = topology.visitorProbe();
        // Only the temporary place is noted, next to the stored one; the grid keeps the home
        // position.
        if (isVisitor(id)) {
            if (const auto i = m_desktop.instance(id); i && i->hasFreePosition())
                topology.keepVisitorPlace(id, QPointF(*i->posX, *i->posY), p->frame().topLeft());
            continue;
        }
        moves.append({id, OverlapResolver::storedPosition(move.target)});
    }
    // One write for the whole sweep, not one per tile moved.
    if (!moves.isEmpty()) {
        // Counts writes, not tiles: three tiles moved in one sweep add one, matching the one pass
        // expected back.
        ++m_pendingOverlapWrites;
        m_desktop.grid().updatePositions(moves);
    }
    m_isResolvingOverlaps = false;
}

QString DesktopDrag::layoutSignature() const
{
    QStringList entries;
    for (const WidgetInstance& i : m_desktop.grid().layout().instances) {
        // Positions are left out on purpose: moving a tile keeps the signature, while a change of
        // size, page, stack or order alters it.
        entries.append(uuidText(i.id) + QLatin1Char('|') + rawValue(i.size) + QLatin1Char('|')
                       + QString::number(i.page) + QLatin1Char('|')
                       + (i.stackID ? uuidText(*i.stackID) : QStringLiteral("-")));
    }
    return entries.join(QLatin1Char(';'));
}

void DesktopDrag::sweepAfterSync()
{
    const QString signature = layoutSignature();
    // Both tests are needed. After a sweep that stored moves the count is 1; the next pass with
    // the same signature lowers it to 0 and stops, and the one after that sweeps again.
    if (m_pendingOverlapWrites > 0 && signature == m_sweptSignature) {
        // The echo of a position the sweep itself stored.
        --m_pendingOverlapWrites;
        return;
    }
    // A real change drops the echoes still awaited. This must come before the sweep, which may
    // raise the count anew.
    m_pendingOverlapWrites = 0;
    m_sweptSignature = signature;
    resolveAllOverlaps();
}

} // namespace qv
