/*
 * Carries out the desktop side of the store: finding room for tiles, moving, resizing and stacking
 * them, and adding or removing them one by one or in batches. A change typically edits m_layout,
 * emits layoutChanged and then calls save(), which may refuse the result and put the old
 * arrangement back, so counts are settled only after it returns. Batch removals go through
 * remove(), which keeps stacks and starter ids in step. A free position is the top left corner
 * with y pointing up, so rectangles are built by subtracting the height. Methods that remove or
 * regroup several tiles collect ids first, because indexes shift and membership changes along the
 * way.
 */
#include "GridStore.h"

#include "ModelLog.h"
#include "PlacementGeometry.h"
#include "WidgetOption.h"
#include "WidgetRegistry.h"
#include "platform/ScreenProvider.h"
#include "settings/AppRole.h"
#include "settings/Numbers.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// One forwarder for the whole process, shared by every store in it. It is empty until
// setHighlightForwarder runs, so callers test it before the call.
std::function<void(const QUuid&)>& highlightForwarder()
{
    static std::function<void(const QUuid&)> forwarder;
    return forwarder;
}

// Rectangles that only share an edge do not intersect for QRectF, so a candidate may touch an
// obstacle. An empty obstacle list blocks nothing.
bool hitsAny(const QRectF& candidate, const QList<QRectF>& obstacles)
{
    return std::any_of(obstacles.cbegin(), obstacles.cend(),
                       [&candidate](const QRectF& o) { return candidate.intersects(o); });
}

// Widening only the obstacles, not the candidate, makes the gap exactly `by`. With 10, an obstacle
// from x 100 to 200 blocks 90 to 210, and a tile ending at 90 still fits.
QList<QRectF> grown(const QList<QRectF>& rects, double by)
{
    QList<QRectF> out;
    out.reserve(rects.size());
    for (const QRectF& r : rects)
        out.append(r.adjusted(-by, -by, by, by));
    return out;
}

// Where a tile stands: its free position, else its cell or cascade place on `frame`.
QRectF shownRect(const WidgetInstance& instance, const QRectF& frame)
{
    using namespace PlacementGeometry;
    const QSizeF size = instance.pixelSize();
    // A negative column or row means the tile has no cell; the cascade place then follows from its
    // order.
    const bool placed = instance.col >= 0 && instance.row >= 0;
    const QPointF fixed = placed ? cellOrigin(frame, instance.col, instance.row) : cascadeOrigin(frame, instance.order);
    // Each axis falls back separately, so a tile with only one stored coordinate still gets a full
    // rectangle.
    const double x = instance.posX.value_or(fixed.x());
    const double y = instance.posY.value_or(fixed.y());
    // The stored y is the top edge: with y 900 and a height of 200 the rectangle runs from 700 to
    // 900.
    return QRectF(x, y - size.height(), size.width(), size.height());
}

} // namespace

QRectF GridStore::tileRect(const WidgetInstance& instance)
{
    const QSizeF size = instance.pixelSize();
    // A missing coordinate counts as 0 here, with no fallback to the cell or cascade place, so the
    // result is a real place only for a tile that has a free position.
    return {instance.posX.value_or(0), instance.posY.value_or(0) - size.height(), size.width(), size.height()};
}

// Tries the given screen, else the main one, else the first listed, and returns the top left
// corner of a place clear of the tiles now shown. The result is empty without a screen, for a tile
// without a real size, or when the frame is too small or full. Nothing is reserved: a second call
// before the tile is added can give the same spot.
std::optional<QPointF> GridStore::freeSpot(const QString& kind, WidgetSize size,
                                           const std::optional<WidgetSettings>& settings,
                                           const std::optional<ScreenInfo>& screen) const
{
    std::optional<ScreenInfo> chosen = screen;
    if (!chosen)
        chosen = screens().mainScreen();
    if (!chosen) {
        const auto all = screens().screens();
        if (all.isEmpty())
            return std::nullopt;
        chosen = all.first();
    }
    const QRectF frame = chosen->visibleFrame;

    // A throwaway instance, so the size comes from the same pixelSize() that measures real tiles,
    // with these settings taken into account.
    WidgetInstance probe(QUuid::createUuid(), kind, size);
    probe.settings = settings;
    const QSizeF tile = probe.pixelSize();
    const double w = tile.width(), h = tile.height();

    // Tiles still at their cell or cascade place stand where the desktop shows
    // them, on the main display: a new tile must not land on them either.
    const auto main = screens().mainScreen();
    const QRectF mainFrame = main ? main->visibleFrame : PlacementGeometry::fallbackFrame;
    QList<QRectF> obstacles;
    for (const auto& instance : m_layout.instances) {
        const QRectF rect = shownRect(instance, mainFrame);
        if (rect.intersects(frame))
            obstacles.append(rect);
    }
    using namespace PlacementGeometry;
    // Written as !(w > 0) so that a NaN size is turned away too. The inset counts twice because it
    // is kept free on both sides.
    if (!(w > 0) || !(h > 0) || frame.width() < w + 2 * freeSpotInset || frame.height() < h + 2 * freeSpotInset)
        return std::nullopt;
    obstacles = grown(obstacles, searchClearance);

    const CandidateWalk search{frame.adjusted(freeSpotInset, freeSpotInset, -freeSpotInset, -freeSpotInset), tile,
                               searchStep, true, true, 0.5};
    const auto spot = walk(search, [&obstacles](const QRectF& c) { return !hitsAny(c, obstacles); });
    if (!spot)
        return std::nullopt;
    // The walk yields a rectangle whose y is its bottom edge; adding the height gives the top edge
    // that posY stores.
    return QPointF(spot->x(), spot->y() + spot->height());
}

void GridStore::updatePosition(const QUuid& id, double x, double y)
{
    updatePositions({{id, QPointF(x, y)}});
}

// Unknown ids and non-finite targets are skipped without stopping the rest of the batch. If
// nothing moved, there is neither a signal nor a save.
void GridStore::updatePositions(const QList<std::pair<QUuid, QPointF>>& moves)
{
    std::optional<Repairs> placing;
    bool moved = false;
    for (const auto& [id, to] : moves) {
        if (!std::isfinite(to.x()) || !std::isfinite(to.y())) {
            qCWarning(lcGrid, "A widget was not moved because its new position is not a finite number.");
            continue;
        }
        const int index = m_layout.indexOf(id);
        if (index < 0)
            continue;
        WidgetInstance& instance = m_layout.instances[index];
        // A widget's first place is the desktop placing it, not a change to undo.
        if (!instance.hasFreePosition() && !placing)
            placing.emplace(*this);
        instance.posX = to.x();
        instance.posY = to.y();
        // Stack members share one place, so moving one carries the others along.
        if (const auto stack = instance.stackID) {
            for (auto& member : m_layout.instances) {
                if (member.stackID == stack) {
                    member.posX = to.x();
                    member.posY = to.y();
                }
            }
        }
        moved = true;
    }
    if (!moved)
        return;
    emit layoutChanged();
    save();
}

// Resizes the whole stack when every member's kind allows the target size; otherwise the tile
// leaves its stack and is resized alone. Returns false for an unknown id, an unchanged size, a
// size the kind does not allow, or a refused save.
bool GridStore::resizeDesktopWidget(const QUuid& id, WidgetSize target)
{
    const int index = m_layout.indexOf(id);
    if (index < 0)
        return false;
    const WidgetInstance& instance = m_layout.instances[index];
    auto allows = [target](const QString& kind) {
        const auto definition = WidgetRegistry::definition(kind);
        return definition && definition->metadata.allowedSizes.contains(target);
    };
    if (instance.size == target || !allows(instance.kind))
        return false;

    // The work is done on a copy, so `instance`, which refers into m_layout, stays valid and
    // unchanged until setLayout takes the finished result.
    GridLayout copy = m_layout;
    QList<int> toResize{index};
    if (const auto stack = instance.stackID) {
        QList<int> members;
        bool all = true;
        for (int i = 0; i < copy.instances.size() && all; ++i) {
            if (copy.instances[i].stackID != stack)
                continue;
            if (!allows(copy.instances[i].kind))
                all = false;
            else
                members.append(i);
        }
        if (all)
            toResize = members;
        else
            copy.separateMember(index, *stack);
    }
    for (int i : toResize) {
        WidgetInstance& member = copy.instances[i];
        // The tile scale is dropped only when the change enters or leaves extraLarge; a change
        // between two other sizes keeps it.
        if ((member.size == WidgetSize::extraLarge) != (target == WidgetSize::extraLarge) && member.settings)
            member.settings->remove(WidgetInstance::tileScaleOption().key);
        member.size = target;
    }
    setLayout(std::move(copy));
    return save();
}

void GridStore::setHighlightForwarder(std::function<void(const QUuid&)> forwarder)
{
    highlightForwarder() = std::move(forwarder);
}

void GridStore::highlight(const QUuid& id)
{
    // Forwarding comes in addition to the local highlight, which is set in either role.
    if (AppRoles::current() == AppRole::Settings && highlightForwarder())
        highlightForwarder()(id);
    m_highlightedID = id;
    emit highlightedIDChanged();
    QTimer::singleShot(highlightMilliseconds, this, [this, id] {
        // The id is compared because another tile may have been highlighted meanwhile; the older
        // timer must not clear the newer highlight. With the store as context, the timer does
        // nothing once the store is gone.
        if (m_highlightedID == id) {
            m_highlightedID.reset();
            emit highlightedIDChanged();
        }
    });
}

// Stacks.

QList<WidgetInstance> GridStore::stackMembers(const QUuid& stackID) const
{
    QList<WidgetInstance> members;
    for (const auto& instance : m_layout.instances) {
        if (instance.stackID == stackID)
            members.append(instance);
    }
    // A missing index sorts as 0, and the stable sort leaves equal indexes in layout order, so the
    // result is the same on each call.
    std::stable_sort(members.begin(), members.end(), [](const WidgetInstance& a, const WidgetInstance& b) {
        return a.stackIndex.value_or(0) < b.stackIndex.value_or(0);
    });
    return members;
}

// The first member in layout order with a readable whole number decides; unreadable text is passed
// over. A negative number reads as 0, and 8 applies when no member has a value.
qint64 GridStore::stackSeconds(const QUuid& stackID) const
{
    for (const auto& instance : m_layout.instances) {
        if (instance.stackID != stackID)
            continue;
        if (auto text = instance.setting(QStringLiteral("stackSeconds"))) {
            if (auto value = Numbers::whole(*text))
                return std::max<qint64>(*value, 0);
        }
    }
    return 8;
}

void GridStore::setStackSeconds(const QUuid& stackID, qint64 seconds)
{
    const QString text = QString::number(std::max<qint64>(seconds, 0));
    // Each member gets the value, so it survives when any one of them leaves the stack or is
    // removed.
    for (auto& instance : m_layout.instances) {
        if (instance.stackID == stackID)
            instance.setSetting(QStringLiteral("stackSeconds"), text);
    }
    emit layoutChanged();
    save();
}

bool GridStore::stackIsSmart(const QUuid& stackID) const
{
    for (const auto& member : stackMembers(stackID)) {
        // The first member in stack order that has the setting decides. Any text but "0" means
        // smart, and so does a stack without the setting.
        if (auto text = member.setting(QStringLiteral("stackSmart")))
            return *text != QLatin1String("0");
    }
    return true;
}

void GridStore::setStackSmart(const QUuid& stackID, bool smart)
{
    for (auto& instance : m_layout.instances) {
        if (instance.stackID == stackID)
            instance.setSetting(QStringLiteral("stackSmart"), smart ? QStringLiteral("1") : QStringLiteral("0"));
    }
    emit layoutChanged();
    save();
}

// Puts the dragged tile, or its entire stack in its present order, behind the members of the
// target's stack, and gives the newcomers the target's position. Does nothing for the same tile,
// an unknown id, or two tiles already in one stack.
void GridStore::groupIntoStack(const QUuid& dragged, const QUuid& onto)
{
    if (dragged == onto)
        return;
    const int d = m_layout.indexOf(dragged), t = m_layout.indexOf(onto);
    if (d < 0 || t < 0)
        return;
    auto& list = m_layout.instances;
    if (list[d].stackID && list[d].stackID == list[t].stackID)
        return;

    const QUuid target = list[t].stackID.value_or(QUuid::createUuid());
    const auto posX = list[t].posX, posY = list[t].posY;
    if (!list[t].stackID) {
        list[t].stackID = target;
        list[t].stackIndex = 0;
    }
    // Numbering goes on from the highest index in use. A lone target has just become 0, so a
    // dragged stack of two gets 1 and 2; a target stack ending at 2 gives a single tile 3.
    int next = -1;
    for (const auto& instance : list) {
        if (instance.stackID == target && instance.stackIndex)
            next = std::max(next, *instance.stackIndex);
    }
    QList<QUuid> joining;
    if (const auto old = list[d].stackID) {
        // The ids are collected before anything is detached, since the old stack empties while the
        // loop below runs.
        for (const auto& member : stackMembers(*old))
            joining.append(member.id);
    } else {
        joining.append(dragged);
    }
    for (const QUuid& id : joining) {
        const int i = m_layout.indexOf(id);
        ++next;
        // Detaching takes the tile out of its old stack, so it must come before the new stack
        // fields are set.
        m_layout.detach(i);
        list[i].stackID = target;
        list[i].stackIndex = next;
        list[i].posX = posX;
        list[i].posY = posY;
    }
    m_layout.normalizeStack(target);
    emit layoutChanged();
    save();
}

void GridStore::removeFromStack(const QUuid& id)
{
    const int index = m_layout.indexOf(id);
    if (index < 0 || !m_layout.instances[index].stackID)
        return;
    m_layout.separateMember(index, *m_layout.instances[index].stackID);
    emit layoutChanged();
    save();
}

// Removal, batches, setup and presets.

void GridStore::remove(const QUuid& given)
{
    // A copy: the caller may pass the id of the very instance that goes away.
    const QUuid id = given;
    const int index = m_layout.indexOf(id);
    // Read before the removal, after which the index no longer points at this tile.
    const std::optional<QUuid> stack = index >= 0 ? m_layout.instances[index].stackID : std::nullopt;
    // Only the store of the shared file forgets what the kind kept of the copy.
    if (index >= 0 && m_ownsSharedState)
        if (const auto& forget = WidgetRegistry::traits(m_layout.instances[index].kind).forgetCopy)
            forget(id);
    m_layout.instances.removeIf([&id](const WidgetInstance& i) { return i.id == id; });
    // A starter widget removed by any way is no longer one to undo.
    if (m_starterIDs.remove(id))
        emit starterIDsChanged();
    if (stack) {
        const QList<int> rest = stackIndexes(*stack);
        // A stack of one is dissolved; with more left, the remaining members are put in order
        // again.
        if (rest.size() == 1)
            m_layout.detach(rest.first());
        else
            m_layout.normalizeStack(*stack);
    }
    emit layoutChanged();
    save();
}

int GridStore::removeAll(const QString& kind)
{
    const auto before = m_layout.instances.size();
    QList<QUuid> ids;
    for (const auto& instance : m_layout.instances) {
        if (instance.kind == kind)
            ids.append(instance.id);
    }
    for (const QUuid& id : ids)
        remove(id);
    // Counted from the layout and not from the ids, so a removal that save() refused and put back
    // is not reported.
    return static_cast<int>(before - m_layout.instances.size());
}

// Adds copies at the end of the order, outside any stack and on page 0. Unknown kinds and copies
// beyond the kind's limit are refused one at a time while the others go in.
GridStore::AppendResult GridStore::append(const QList<WidgetInstance>& instances, bool replacing)
{
    if (replacing) {
        QList<QUuid> ids;
        for (const auto& instance : m_layout.instances)
            ids.append(instance.id);
        for (const QUuid& id : ids)
            remove(id);
    }
    int order = nextOrder();
    AppendResult result;
    for (WidgetInstance instance : instances) {
        if (!WidgetRegistry::definition(instance.kind)
            || instanceCount(instance.kind) >= WidgetRegistry::maxInstances(instance.kind)) {
            ++result.refused;
            continue;
        }
        instance.order = order;
        // The order stays at the largest int instead of overflowing.
        order = order == std::numeric_limits<int>::max() ? order : order + 1;
        instance.page = 0;
        instance.stackID.reset();
        instance.stackIndex.reset();
        // One bad coordinate drops both, so the tile falls back to its cell or cascade place as a
        // whole.
        if ((instance.posX && !std::isfinite(*instance.posX)) || (instance.posY && !std::isfinite(*instance.posY))) {
            instance.posX.reset();
            instance.posY.reset();
        }
        // Two instances must never share an id: the same batch may arrive twice.
        if (instance.id.isNull() || m_layout.indexOf(instance.id) >= 0)
            instance.id = QUuid::createUuid();
        m_layout.instances.append(instance);
        ++result.placed;
    }
    // A replacing call saves even if nothing was placed.
    if (result.placed > 0 || replacing) {
        emit layoutChanged();
        if (!save()) {
            // A refused save undoes the whole batch: 3 placed and 1 refused become 0 and 4.
            result.refused += result.placed;
            result.placed = 0;
        }
    }
    return result;
}

// Adds one tile for each starter kind not yet in the layout, leaving out those that do not fit.
// `reserving` lists areas to keep free, with the same clearance as around tiles.
int GridStore::setUpDesktop(const QRectF& frame, const QList<QRectF>& reserving)
{
    QSet<QString> kinds;
    for (const auto& instance : m_layout.instances)
        kinds.insert(instance.kind);

    using namespace PlacementGeometry;
    QList<QRectF> obstacles = reserving;
    for (const auto& instance : m_layout.instances)
        obstacles.append(shownRect(instance, frame));

    QList<WidgetInstance> fresh;
    for (const auto& entry : DesktopPreset::start().availableEntries()) {
        if (kinds.contains(entry.kind))
            continue;
        const auto definition = WidgetRegistry::definition(entry.kind);
        if (!definition || !definition->metadata.allowedSizes.contains(entry.size))
            continue;
        // Column and row -1 mean no cell, and the order 0 is provisional: append() assigns the
        // real one.
        WidgetInstance instance(QUuid::createUuid(), entry.kind, entry.size, 0, 0, -1, -1, std::nullopt, std::nullopt,
                                entry.settings);
        const QSizeF size = instance.pixelSize();
        const double w = size.width(), h = size.height();
        if (!(w > 0) || !(h > 0) || w + 2 * starterInset > frame.width() || h + 2 * starterInset > frame.height())
            continue;
        const QList<QRectF> blocked = grown(obstacles, searchClearance);
        // From the top right corner: starter tiles gather at the right edge.
        const CandidateWalk search{frame.adjusted(starterInset, starterInset, -starterInset, -starterInset), size,
                                   searchStep, true, false, 0.5};
        const auto spot = walk(search, [&blocked](const QRectF& c) { return !hitsAny(c, blocked); });
        if (!spot)
            continue;
        instance.posX = spot->x();
        instance.posY = spot->y() + h;
        // Each found place becomes an obstacle for the next entry, which is why the widened list
        // is rebuilt on every pass.
        obstacles.append(*spot);
        fresh.append(instance);
        kinds.insert(instance.kind);
    }
    if (fresh.isEmpty())
        return 0;
    const AppendResult result = append(fresh, false);
    QSet<QUuid> ids;
    for (const auto& instance : fresh) {
        // Only tiles that are really in the layout count as starters; after a refused save the set
        // is empty and there is nothing to undo.
        if (m_layout.indexOf(instance.id) >= 0)
            ids.insert(instance.id);
    }
    m_starterIDs = ids;
    emit starterIDsChanged();
    return result.placed;
}

int GridStore::setUpMainDesktop()
{
    const auto all = screens().screens();
    if (all.isEmpty())
        return 0;
    const QRectF frame = all.first().visibleFrame;
    // A strip at the right edge stays free, a fifth of the width but at most 150: a frame 600 wide
    // reserves 120, one 1000 wide reserves 150.
    const double strip = std::min(0.2 * frame.width(), 150.0);
    return setUpDesktop(frame, {QRectF(frame.x() + frame.width() - strip, frame.y(), strip, frame.height())});
}

void GridStore::undoDesktopSetup()
{
    QList<QUuid> ids;
    for (const auto& instance : m_layout.instances) {
        if (m_starterIDs.contains(instance.id))
            ids.append(instance.id);
    }
    // Cleared before the removals, so remove() finds no starter id and the change is signalled
    // once instead of once per tile.
    m_starterIDs.clear();
    emit starterIDsChanged();
    for (const QUuid& id : ids)
        remove(id);
}

int GridStore::apply(const DesktopPreset& preset, bool replacing)
{
    if (replacing) {
        QList<QUuid> ids;
        for (const auto& instance : m_layout.instances)
            ids.append(instance.id);
        for (const QUuid& id : ids)
            remove(id);
    }
    const auto main = screens().mainScreen();
    const QRectF frame = main ? main->visibleFrame : PlacementGeometry::fallbackFrame;
    int order = nextOrder();
    int placed = 0;
    // The plan is made with false even when replacing: the old tiles are gone from the layout by
    // now, so counting what is there gives the right room.
    for (const auto& entry : presetPlacement(preset, false).placed) {
        const QPointF at = PlacementGeometry::cellOrigin(frame, entry.col, entry.row, PlacementGeometry::presetInset);
        // The tile keeps both its cell and a free position worked out on the current frame; the
        // free position wins wherever the tile is shown.
        WidgetInstance instance(QUuid::createUuid(), entry.kind, entry.size, order, 0, entry.col, entry.row, at.x(),
                                at.y(), entry.settings);
        order = order == std::numeric_limits<int>::max() ? order : order + 1;
        m_layout.instances.append(instance);
        ++placed;
    }
    if (placed > 0 || replacing) {
        emit layoutChanged();
        if (!save())
            placed = 0;
    }
    return placed;
}

DesktopPreset::Placement GridStore::presetPlacement(const DesktopPreset& preset, bool replacing) const
{
    // No existing copies are counted, because apply() would remove them before placing.
    if (replacing)
        return preset.plan({});
    return preset.plan([this](const QString& kind) { return instanceCount(kind); });
}

} // namespace qv
