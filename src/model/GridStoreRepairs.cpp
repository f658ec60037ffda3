/*
 * Brings the layout in m_layout into line with the widget registry and the page grid: held widgets
 * move in or out of a separate list, sizes a kind does not allow are replaced, and tiles that
 * overlap or leave their page get a new cell or become unplaced. Placement reads each instance's
 * size, so a size change has to come before the placement pass for its result to hold. The slot
 * search behind both freeSlot and the placement pass works on a bit mask of one page.
 */
#include "GridStore.h"

#include "ModelLog.h"
#include "PlacementGeometry.h"
#include "WidgetRegistry.h"

#include <QMap>
#include <algorithm>
#include <bitset>
#include <cmath>

namespace qv {

namespace {

constexpr int kPageCells = PlacementGeometry::pageColumns * PlacementGeometry::pageRows;
using PageMask = std::bitset<kPageCells>;

// Row-major index into a PageMask. The column must lie on the page: col = pageColumns in row 0
// would give the index of column 0 in row 1.
int bit(int col, int row)
{
    return row * PlacementGeometry::pageColumns + col;
}

// The first free position for a tile on a page whose taken cells are marked.
std::optional<GridCell> firstFree(const PageMask& taken, WidgetSize size)
{
    // A full page is a shortcut; the scan below would reach the same answer.
    if (taken.all())
        return std::nullopt;
    const int cols = columns(size), rws = rows(size);
    // Rows run outermost, so the topmost position wins and, within a row, the leftmost. A size
    // larger than the page makes a loop bound negative, the loop does not run and the result is
    // nullopt.
    for (int row = 0; row <= PlacementGeometry::pageRows - rws; ++row) {
        for (int col = 0; col <= PlacementGeometry::pageColumns - cols; ++col) {
            bool free = true;
            for (int r = 0; r < rws && free; ++r) {
                for (int c = 0; c < cols && free; ++c)
                    free = !taken.test(bit(col + c, row + r));
            }
            if (free)
                return GridCell{col, row};
        }
    }
    return std::nullopt;
}

// The caller must have checked that the tile fits the page: a column overrun would mark cells of
// the next row, and std::bitset::set throws past the last cell.
void mark(PageMask& taken, int col, int row, WidgetSize size)
{
    for (int r = 0; r < rows(size); ++r) {
        for (int c = 0; c < columns(size); ++c)
            taken.set(bit(col + c, row + r));
    }
}

} // namespace

QSet<GridCell> GridStore::cellsCovered(int col, int row, WidgetSize size)
{
    QSet<GridCell> cells;
    for (int c = 0; c < columns(size); ++c) {
        for (int r = 0; r < rows(size); ++r)
            cells.insert({col + c, row + r});
    }
    return cells;
}

std::optional<GridCell> GridStore::freeSlot(const QSet<GridCell>& taken, WidgetSize size)
{
    PageMask mask;
    for (const GridCell& cell : taken) {
        // Cells off the page are dropped, because their index would either hit another row's cell
        // or fall outside the mask.
        if (cell.col >= 0 && cell.col < PlacementGeometry::pageColumns && cell.row >= 0 && cell.row < PlacementGeometry::pageRows)
            mask.set(bit(cell.col, cell.row));
    }
    return firstFree(mask, size);
}

// Picks the replacement by three criteria in turn: least difference in columns plus rows, then
// closest aspect ratio, then fewest cells; a full tie keeps the earlier entry. For 2x2 (columns x
// rows) against 2x1 and 1x2, both differ by 1; the aspects 2 and 0.5 lie 1 and 0.5 away from 1, so
// 1x2 wins. An empty list returns the wanted size unchanged.
WidgetSize GridStore::nearest(WidgetSize to, const QList<WidgetSize>& in)
{
    if (in.isEmpty())
        return to;
    auto distance = [to](WidgetSize a) {
        return std::abs(columns(a) - columns(to)) + std::abs(rows(a) - rows(to));
    };
    auto aspect = [](WidgetSize a) { return static_cast<double>(columns(a)) / rows(a); };
    const double target = aspect(to);
    WidgetSize best = in.first();
    for (qsizetype i = 1; i < in.size(); ++i) {
        const WidgetSize a = in[i];
        const int da = distance(a), db = distance(best);
        if (da != db) {
            if (da < db)
                best = a;
            continue;
        }
        const double aa = std::fabs(aspect(a) - target), ab = std::fabs(aspect(best) - target);
        if (aa != ab) {
            if (aa < ab)
                best = a;
            continue;
        }
        if (cellCount(a) < cellCount(best))
            best = a;
    }
    return best;
}

// Compares both lists with what the registry holds now and returns whether anything had to move.
// Instances are matched by id, so one present on both sides does not end up duplicated.
bool GridStore::sortHeldWidgets()
{
    const QList<WidgetInstance> heldList = m_layout.heldInstances.value_or(QList<WidgetInstance>{});
    auto heldNow = [](const WidgetInstance& i) { return WidgetRegistry::isHeldNow(i.kind); };

    QList<WidgetInstance> release, hold, keep;
    for (const auto& i : heldList)
        (heldNow(i) ? keep : release).append(i);
    for (const auto& i : m_layout.instances) {
        if (heldNow(i))
            hold.append(i);
    }
    if (release.isEmpty() && hold.isEmpty())
        return false;

    // An id already in the held list keeps its held entry; the copy from the layout is dropped by
    // the removeIf below.
    for (const auto& i : hold) {
        const bool known = std::any_of(keep.cbegin(), keep.cend(), [&i](const WidgetInstance& k) { return k.id == i.id; });
        if (!known)
            keep.append(i);
    }
    m_layout.instances.removeIf(heldNow);
    // This runs after the held kinds have left the layout. A released entry whose id is still in
    // the layout is discarded, so the layout's copy wins.
    release.removeIf([this](const WidgetInstance& i) { return m_layout.indexOf(i.id) >= 0; });

    // Iterates by value: clearing the stack on this copy leaves the entry in release untouched, so
    // later members are still judged against the full stack. If A and B share a stack but differ
    // in size, A leaves it, and B still sees A's stack id in release and leaves it too.
    for (WidgetInstance instance : release) {
        if (instance.stackID) {
            bool mates = false, sameSize = true;
            auto consider = [&](const WidgetInstance& other) {
                if (other.id == instance.id || other.stackID != instance.stackID)
                    return;
                mates = true;
                sameSize = sameSize && other.size == instance.size;
            };
            for (const auto& other : m_layout.instances)
                consider(other);
            for (const auto& other : release)
                consider(other);
            // A stack needs at least one other member and one common size; otherwise the returning
            // widget comes back on its own.
            if (!mates || !sameSize) {
                instance.stackID.reset();
                instance.stackIndex.reset();
            }
        }
        m_layout.instances.append(instance);
    }
    if (keep.isEmpty())
        m_layout.heldInstances.reset();
    else
        m_layout.heldInstances = keep;
    // Runs once the released instances are back in the layout, so their pages are part of what it
    // sees.
    raisePageCount();
    return true;
}

// Works in two passes: sizes first, then stacks, since a widget that changes size leaves its stack
// and may leave a single member behind.
void GridStore::snapRetiredSizes()
{
    const qsizetype count = m_layout.instances.size();
    for (qsizetype i = 0; i < count; ++i) {
        WidgetInstance& instance = m_layout.instances[i];
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(instance.kind);
        // Without a definition or a list of sizes there is nothing to choose from, so the stored
        // size stays.
        if (!definition || definition->metadata.allowedSizes.isEmpty())
            continue;
        const QList<WidgetSize>& allowed = definition->metadata.allowedSizes;
        if (!allowed.contains(instance.size)) {
            instance.size = nearest(instance.size, allowed);
            if (instance.inStack())
                m_layout.detach(static_cast<int>(i));
        }
        // The locked size is stored as text and handled separately from the current size. Text
        // that does not parse as a size is left alone.
        if (auto lockText = instance.setting(QStringLiteral("lockSize"))) {
            if (auto lockSize = widgetSizeFromRaw(*lockText); lockSize && !allowed.contains(*lockSize))
                instance.setSetting(QStringLiteral("lockSize"), rawValue(nearest(*lockSize, allowed)));
        }
    }
    // The distinct stack ids are gathered first, so the calls that edit m_layout run outside the
    // iteration over its instances.
    QList<QUuid> stacks;
    for (const auto& instance : m_layout.instances) {
        if (instance.stackID && !stacks.contains(*instance.stackID))
            stacks.append(*instance.stackID);
    }
    for (const QUuid& stack : stacks) {
        // Looked up afresh for each stack, because the result holds list positions and not ids.
        const QList<int> members = stackIndexes(stack);
        if (members.size() == 1)
            m_layout.detach(members.first());
        else
            m_layout.normalizeStack(stack);
    }
}

QList<int> GridStore::stackIndexes(const QUuid& stackID) const
{
    QList<int> out;
    for (int i = 0; i < m_layout.instances.size(); ++i) {
        if (m_layout.instances[i].stackID == stackID)
            out.append(i);
    }
    return out;
}

// Handles every page separately, so a tile can change its cell but not its page. Emits
// layoutChanged at most once and returns whether a position changed.
bool GridStore::normalizePlacementsNoSave()
{
    QMap<int, QList<int>> pages;
    for (int i = 0; i < m_layout.instances.size(); ++i)
        pages[m_layout.instances[i].page].append(i);

    bool changed = false;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        QList<int>& indexes = it.value();
        const auto& list = m_layout.instances;
        // Tiles with a position come first in reading order, then the unplaced ones by their order
        // value, so an unplaced tile cannot claim a cell before the placed ones had their turn.
        // Two tiles on the same cell are ranked by order: the lower one keeps the cell.
        std::stable_sort(indexes.begin(), indexes.end(), [&list](int a, int b) {
            const WidgetInstance& x = list[a];
            const WidgetInstance& y = list[b];
            const bool px = x.col >= 0 && x.row >= 0, py = y.col >= 0 && y.row >= 0;
            if (px != py)
                return px;
            if (!px)
                return x.order < y.order;
            if (x.row != y.row)
                return x.row < y.row;
            if (x.col != y.col)
                return x.col < y.col;
            return x.order < y.order;
        });
        PageMask taken;
        for (int index : indexes) {
            WidgetInstance& instance = m_layout.instances[index];
            const bool placed = instance.col >= 0 && instance.row >= 0;
            // Subtracting the tile's span from the page keeps the sum col + span from overflowing
            // for a huge stored column. This check must precede the mask test, which needs indexes
            // on the page.
            bool keeps = placed && instance.col <= PlacementGeometry::pageColumns - columns(instance.size)
                         && instance.row <= PlacementGeometry::pageRows - rows(instance.size);
            if (keeps) {
                for (int r = 0; r < rows(instance.size) && keeps; ++r) {
                    for (int c = 0; c < columns(instance.size) && keeps; ++c)
                        keeps = !taken.test(bit(instance.col + c, instance.row + r));
                }
            }
            if (keeps) {
                mark(taken, instance.col, instance.row, instance.size);
                continue;
            }
            // The pair -1, -1 stands for unplaced and remains when the page has no room for the
            // size.
            GridCell cell{-1, -1};
            if (auto slot = firstFree(taken, instance.size)) {
                cell = *slot;
                mark(taken, slot->col, slot->row, instance.size);
            }
            // An instance that stays unplaced changes nothing, so it causes no save.
            if (instance.col != cell.col || instance.row != cell.row) {
                instance.col = cell.col;
                instance.row = cell.row;
                changed = true;
            }
        }
    }
    if (changed)
        emit layoutChanged();
    return changed;
}

void GridStore::normalizePlacements()
{
    if (normalizePlacementsNoSave())
        save();
}

} // namespace qv
