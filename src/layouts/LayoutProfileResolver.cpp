/*
 * Stores where widgets sit relative to display edges and works out where they belong on another
 * set of displays. snapshot() picks a display per widget with bestDisplay(), and
 * anchoredPlacements() turns positions into anchors and offsets. Going back, resolve() returns the
 * saved layout if the displays match; otherwise upgraded() adds missing anchors and remap()
 * applies targetDisplay() and resolvedPoint(). Points are y-up and a widget's y is its top edge.
 * resolvedPoint() undoes the offsets of anchoredPlacements(), so the two must change together.
 */
#include "layouts/LayoutProfileResolver.h"

#include "model/TextFold.h"
#include "model/WidgetInstance.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// A visible frame in y-up points.
struct Frame {
    double minX, minY, maxX, maxY;
    // y() is the bottom edge here, unlike Qt's usual convention of y growing downwards.
    explicit Frame(const QRectF& r) : minX(r.x()), minY(r.y()), maxX(r.x() + r.width()), maxY(r.y() + r.height()) {}
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double midX() const { return minX + width() / 2; }
    double midY() const { return minY + height() / 2; }
};

// The share of the free room that lies before the widget: an offset of 480 in a room of 1600 gives
// 0.3. Without room the result is 0, and a widget hanging outside is held to 0 or 1.
double fraction(double offset, double room)
{
    if (!(room > 0))
        return 0;
    const double q = offset / room;
    return std::isfinite(q) ? std::clamp(q, 0.0, 1.0) : 0.0;
}

double unit(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

bool LayoutProfileResolver::isDisplayPresent(const LayoutWidgetPlacement& home, const QList<LayoutDisplay>& displays)
{
    return LayoutDisplay::isAttached(displays, home.displayID, home.displayName);
}

// Takes the display with the largest overlap or, when there is no overlap at all, the one whose
// visible frame is closest to the widget's centre. Ties go to the earlier display, and only an
// empty list gives none.
std::optional<LayoutDisplay> LayoutProfileResolver::bestDisplay(double x, double topY, double width, double height,
                                                                const QList<LayoutDisplay>& displays)
{
    if (displays.isEmpty())
        return std::nullopt;
    const double left = x, right = x + width, bottom = topY - height, top = topY;
    int best = 0;
    double bestArea = -1;
    for (int i = 0; i < displays.size(); ++i) {
        const Frame vf(displays[i].visibleFrame);
        const double w = std::min(vf.maxX, right) - std::max(vf.minX, left);
        const double h = std::min(vf.maxY, top) - std::max(vf.minY, bottom);
        // Negative extents are held at 0 first, since -10 by -20 would otherwise count as an
        // overlap of 200.
        const double area = std::max(w, 0.0) * std::max(h, 0.0);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (bestArea > 0)
        return displays[best];
    const double cx = left + width / 2, cy = bottom + height / 2;
    best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < displays.size(); ++i) {
        const Frame vf(displays[i].visibleFrame);
        // How far the centre lies outside the frame on this axis, 0 when inside: 2000 against a
        // maxX of 1920 gives 80.
        const double dx = std::max({cx - vf.maxX, vf.minX - cx, 0.0});
        const double dy = std::max({cy - vf.maxY, vf.minY - cy, 0.0});
        const double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return displays[best];
}

// Widgets close together on one display form a cluster, the cluster's centre picks one pair of
// anchors, and each member stores its own offset. Sharing anchors keeps the spacing between
// neighbours when the frame changes size; anchored singly, two adjoining tiles could be drawn to
// different edges.
QHash<QUuid, LayoutWidgetPlacement> LayoutProfileResolver::anchoredPlacements(const QList<Captured>& captured)
{
    QHash<QUuid, LayoutWidgetPlacement> out;
    QHash<QString, QList<int>> groups;
    QList<QString> groupOrder;
    for (int i = 0; i < captured.size(); ++i) {
        const QString& id = captured[i].display.id;
        if (!groups.contains(id))
            groupOrder.append(id);
        groups[id].append(i);
    }
    // Each entry leads towards the representative of its cluster and starts as its own; root()
    // follows the links to the entry that points to itself.
    QList<int> parent(captured.size());
    for (int i = 0; i < parent.size(); ++i)
        parent[i] = i;
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    constexpr double grow = 12;
    for (const QString& key : groupOrder) {
        const QList<int>& members = groups[key];
        for (int a = 0; a < members.size(); ++a) {
            const Captured& ci = captured[members[a]];
            for (int b = a + 1; b < members.size(); ++b) {
                const Captured& cj = captured[members[b]];
                // Grown rectangles that only touch (tiles exactly 24 points
                // apart) do not link.
                const bool meet = ci.x - grow < cj.x + cj.width + grow && cj.x - grow < ci.x + ci.width + grow
                    && ci.topY - ci.height - grow < cj.topY + grow && cj.topY - cj.height - grow < ci.topY + grow;
                if (meet) {
                    // Joining the roots makes closeness carry over: if A meets B and B meets C,
                    // all three share a cluster even when A and C are apart.
                    const int ri = root(members[a]), rj = root(members[b]);
                    if (ri != rj)
                        parent[ri] = rj;
                }
            }
        }
    }
    QHash<int, QList<int>> clusters;
    QList<int> clusterOrder;
    for (int i = 0; i < captured.size(); ++i) {
        const int r = root(i);
        if (!clusters.contains(r))
            clusterOrder.append(r);
        clusters[r].append(i);
    }
    for (int r : clusterOrder) {
        const QList<int>& members = clusters[r];
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (int i : members) {
            const Captured& c = captured[i];
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x + c.width);
            minY = std::min(minY, c.topY - c.height);
            maxY = std::max(maxY, c.topY);
        }
        const Frame clusterVF(captured[members.first()].display.visibleFrame);
        // The cluster's centre as a fraction from the left and, below, from the top. A frame
        // without extent counts as centred, which avoids dividing by 0.
        const double fx = clusterVF.width() <= 0 ? 0.5 : ((minX + maxX) / 2 - clusterVF.minX) / clusterVF.width();
        const double fy = clusterVF.height() <= 0 ? 0.5 : (clusterVF.maxY - (minY + maxY) / 2) / clusterVF.height();
        // On a frame from 0 to 1920, a cluster from 20 to 320 has its centre at 170, so fx is
        // about 0.09 and it is leading. From 850 to 1150 fx is about 0.52, close enough to the
        // middle for center.
        const LayoutAnchor h = std::abs(fx - 0.5) <= 0.07 ? LayoutAnchor::center
            : fx < 0.5                                    ? LayoutAnchor::leading
                                                          : LayoutAnchor::trailing;
        const LayoutAnchor v = std::abs(fy - 0.5) <= 0.07 ? LayoutAnchor::center
            : fy < 0.5                                    ? LayoutAnchor::top
                                                          : LayoutAnchor::bottom;
        for (int i : members) {
            const Captured& c = captured[i];
            const Frame vf(c.display.visibleFrame);
            LayoutWidgetPlacement p;
            p.widgetID = c.id;
            p.displayID = c.display.id;
            p.displayName = c.display.name;
            p.wasOnMainDisplay = c.display.isMain;
            p.absoluteX = c.x;
            p.absoluteTopY = c.topY;
            // The fallback for resolvedPoint() when there is no usable anchor. It is measured
            // against the room the widget leaves free, so 1 means flush with the far edge.
            p.normalizedX = fraction(c.x - vf.minX, std::max(vf.width() - c.width, 0.0));
            p.normalizedY = fraction(vf.maxY - c.topY, std::max(vf.height() - c.height, 0.0));
            p.anchorH = h;
            p.anchorV = v;
            // Edge offsets count inwards and centre offsets run from centre to centre. A widget
            // 300 wide at x 1600 on a frame ending at 1920 gets a trailing offset of 20; on a
            // frame ending at 2560 resolvedPoint() puts it at 2240.
            p.offsetX = h == LayoutAnchor::leading ? c.x - vf.minX
                : h == LayoutAnchor::trailing      ? vf.maxX - (c.x + c.width)
                                                   : (c.x + c.width / 2) - vf.midX();
            p.offsetY = v == LayoutAnchor::top ? vf.maxY - c.topY
                : v == LayoutAnchor::bottom    ? (c.topY - c.height) - vf.minY
                                               : (c.topY - c.height / 2) - vf.midY();
            // Lets targetDisplay() tell displays of the same name apart.
            p.displayOriginX = c.display.frame.x();
            p.displayOriginY = c.display.frame.y();
            out.insert(c.id, p);
        }
    }
    return out;
}

// Goes from the strongest match to the weakest: the same id, the same name, the same main or
// secondary role, then the first display. Only an empty list gives none, so a widget whose home is
// gone still gets a place.
std::optional<LayoutDisplay> LayoutProfileResolver::targetDisplay(const LayoutWidgetPlacement& p,
                                                                  const QList<LayoutDisplay>& displays)
{
    for (const LayoutDisplay& d : displays) {
        if (d.id == p.displayID)
            return d;
    }
    QList<LayoutDisplay> candidates;
    if (!p.displayName.isEmpty()) {
        const QString folded = TextFold::fold(p.displayName);
        for (const LayoutDisplay& d : displays) {
            if (TextFold::fold(d.name) == folded)
                candidates.append(d);
        }
    }
    if (candidates.size() == 1)
        return candidates.first();
    if (candidates.size() > 1) {
        // Among displays of one name, the origin closest to the remembered one wins: for a
        // remembered x of 3800, a display at 3840 beats one at 1920.
        if (p.displayOriginX && p.displayOriginY) {
            int best = 0;
            double bestDistance = INFINITY;
            for (int i = 0; i < candidates.size(); ++i) {
                const double dx = candidates[i].frame.x() - *p.displayOriginX;
                const double dy = candidates[i].frame.y() - *p.displayOriginY;
                const double distance = dx * dx + dy * dy;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            return candidates[best];
        }
        for (const LayoutDisplay& d : candidates) {
            if (d.isMain == p.wasOnMainDisplay)
                return d;
        }
        return candidates.first();
    }
    if (displays.isEmpty())
        return std::nullopt;
    for (const LayoutDisplay& d : displays) {
        if (d.isMain == p.wasOnMainDisplay)
            return d;
    }
    return displays.first();
}

QPointF LayoutProfileResolver::resolvedPoint(const LayoutWidgetPlacement& p, const LayoutDisplay& display,
                                             const QSizeF& size)
{
    const Frame vf(display.visibleFrame);
    const double w = size.width(), h = size.height();
    // The anchor fields are optional, so isAnchored() has to be asked before they are
    // dereferenced. An offset that is not finite sends the placement to the normalized position
    // below.
    if (p.isAnchored() && std::isfinite(*p.offsetX) && std::isfinite(*p.offsetY)) {
        double x = *p.anchorH == LayoutAnchor::center ? vf.midX() + *p.offsetX - w / 2
            : *p.anchorH == LayoutAnchor::trailing    ? vf.maxX - *p.offsetX - w
                                                      : vf.minX + *p.offsetX;
        double topY = *p.anchorV == LayoutAnchor::center ? vf.midY() + *p.offsetY + h / 2
            : *p.anchorV == LayoutAnchor::bottom         ? vf.minY + *p.offsetY + h
                                                         : vf.maxY - *p.offsetY;
        // Pulls the widget back inside: 300 wide on a frame from 0 to 1280, an x of 1100 becomes
        // 980. A widget wider than the frame starts at its left edge.
        x = std::min(std::max(vf.minX, vf.maxX - w), std::max(x, vf.minX));
        // A widget taller than the frame is aligned to its top and runs over at the bottom.
        topY = h > vf.height() ? vf.maxY : std::min(vf.maxY, std::max(topY, vf.minY + h));
        return {x, topY};
    }
    return {vf.minX + std::max(vf.width() - w, 0.0) * unit(p.normalizedX),
            vf.maxY - std::max(vf.height() - h, 0.0) * unit(p.normalizedY)};
}

// A widget's placement is an earlier home from `preserving` or a fresh anchor. With
// keepingAbsentHomes, a widget whose home display is absent keeps that home wherever it sits now.
// Without it, the home outlives its display only while the widget still stands where that home
// would put it.
LayoutProfileSnapshot LayoutProfileResolver::snapshot(const GridLayout& layout, const QList<LayoutDisplay>& displays,
                                                      const QList<LayoutWidgetPlacement>& preserving,
                                                      bool keepingAbsentHomes)
{
    QSet<QString> currentIds;
    for (const LayoutDisplay& d : displays)
        currentIds.insert(d.id);
    const QHash<QUuid, LayoutWidgetPlacement> homes = LayoutProfileSnapshot::byWidget(preserving);
    QHash<QUuid, LayoutWidgetPlacement> retained;
    QSet<QUuid> unchanged;
    QList<Captured> captured;
    captured.reserve(layout.instances.size());

    auto within = [](const QPointF& point, double x, double y, double tolerance) {
        return std::abs(point.x() - x) <= tolerance && std::abs(point.y() - y) <= tolerance;
    };

    for (const WidgetInstance& instance : layout.instances) {
        const auto homeIt = homes.constFind(instance.id);
        const LayoutWidgetPlacement* home = homeIt == homes.cend() ? nullptr : &*homeIt;
        const QSizeF size = instance.pixelSize();
        const bool positioned = instance.posX && instance.posY && std::isfinite(*instance.posX)
            && std::isfinite(*instance.posY);
        std::optional<bool> present;
        if (home) {
            present = isDisplayPresent(*home, displays);
            if (keepingAbsentHomes) {
                if (!*present) {
                    retained.insert(instance.id, *home);
                    continue;
                }
            } else if (!currentIds.contains(home->displayID) && positioned) {
                // Within 2 points the position still follows from the old home; a fresh placement
                // would tie the widget to the display it was merely moved to.
                if (const auto target = targetDisplay(*home, displays);
                    target && within(resolvedPoint(*home, *target, size), *instance.posX, *instance.posY, 2)) {
                    retained.insert(instance.id, *home);
                    continue;
                }
            }
        }
        // Nothing can be measured here, so an earlier home is kept and a widget without one gets
        // no placement.
        if (!positioned || displays.isEmpty()) {
            if (home)
                retained.insert(instance.id, *home);
            continue;
        }
        const auto best = bestDisplay(*instance.posX, *instance.posY, size.width(), size.height(), displays);
        // A widget within 1 point of its home keeps the old placement as it is, so repeated
        // captures do not make its offsets drift. `present` has a value whenever `home` is set.
        if (home && home->isAnchored() && *present) {
            if (const auto target = targetDisplay(*home, displays);
                target && within(resolvedPoint(*home, *target, size), *instance.posX, *instance.posY, 1))
                unchanged.insert(instance.id);
        }
        // Unchanged widgets are captured too, because they still help to form the clusters of
        // their neighbours.
        captured.append({instance.id, *instance.posX, *instance.posY, size.width(), size.height(), *best});
    }

    const QHash<QUuid, LayoutWidgetPlacement> anchored = anchoredPlacements(captured);
    LayoutProfileSnapshot out;
    out.layout = layout;
    out.displays = displays;
    out.capturedAt = QDateTime::currentDateTimeUtc();
    // The order of the tests matters: an unchanged widget also has a fresh anchor, so its old home
    // must be looked for first.
    for (const WidgetInstance& instance : layout.instances) {
        if (const auto it = retained.constFind(instance.id); it != retained.cend())
            out.placements.append(*it);
        else if (unchanged.contains(instance.id))
            out.placements.append(homes.value(instance.id));
        else if (const auto a = anchored.constFind(instance.id); a != anchored.cend())
            out.placements.append(*a);
    }
    return out;
}

// Adds anchors to placements saved without them, using their absolute positions and the displays
// stored in the snapshot, not the current ones. Where the widget or display is not found or the
// position is not finite, the placement stays as it was and resolvedPoint() uses its normalized
// position.
LayoutProfileSnapshot LayoutProfileResolver::upgraded(const LayoutProfileSnapshot& snapshot)
{
    if (std::all_of(snapshot.placements.begin(), snapshot.placements.end(),
                    [](const LayoutWidgetPlacement& p) { return p.isAnchored(); }))
        return snapshot;
    QHash<QUuid, const WidgetInstance*> instances;
    for (const WidgetInstance& instance : snapshot.layout.instances) {
        // If an id occurs twice, the first instance counts.
        if (!instances.contains(instance.id))
            instances.insert(instance.id, &instance);
    }
    QList<Captured> captured;
    for (const LayoutWidgetPlacement& p : snapshot.placements) {
        if (p.isAnchored())
            continue;
        const WidgetInstance* instance = instances.value(p.widgetID);
        if (!instance || !std::isfinite(p.absoluteX) || !std::isfinite(p.absoluteTopY))
            continue;
        const auto display = std::find_if(snapshot.displays.begin(), snapshot.displays.end(),
                                          [&](const LayoutDisplay& d) { return d.id == p.displayID; });
        if (display == snapshot.displays.end())
            continue;
        const QSizeF size = instance->pixelSize();
        captured.append({p.widgetID, p.absoluteX, p.absoluteTopY, size.width(), size.height(), *display});
    }
    const QHash<QUuid, LayoutWidgetPlacement> anchored = anchoredPlacements(captured);
    LayoutProfileSnapshot out = snapshot;
    for (LayoutWidgetPlacement& p : out.placements) {
        if (!p.isAnchored()) {
            if (const auto it = anchored.constFind(p.widgetID); it != anchored.cend())
                p = *it;
        }
    }
    return out;
}

// Moves only widgets that have a placement; the others keep their positions, as does the whole
// layout when there are no displays.
GridLayout LayoutProfileResolver::remap(const GridLayout& layout, const QList<LayoutWidgetPlacement>& placements,
                                        const QList<LayoutDisplay>& displays)
{
    if (displays.isEmpty())
        return layout;
    const QHash<QUuid, LayoutWidgetPlacement> byWidget = LayoutProfileSnapshot::byWidget(placements);
    GridLayout out = layout;
    for (WidgetInstance& instance : out.instances) {
        const auto it = byWidget.constFind(instance.id);
        if (it == byWidget.cend())
            continue;
        const auto target = targetDisplay(*it, displays);
        if (!target)
            continue;
        const QPointF point = resolvedPoint(*it, *target, instance.pixelSize());
        // A position that would not be finite either way stays as it was.
        const double x = std::isfinite(point.x()) ? point.x() : it->absoluteX;
        // Each axis falls back on its own, so one bad coordinate does not discard the other.
        const double y = std::isfinite(point.y()) ? point.y() : it->absoluteTopY;
        if (std::isfinite(x))
            instance.posX = x;
        if (std::isfinite(y))
            instance.posY = y;
    }
    return out;
}

GridLayout LayoutProfileResolver::resolve(const LayoutProfileSnapshot& snapshot, const QList<LayoutDisplay>& displays)
{
    if (displays.isEmpty())
        return snapshot.layout;
    // On matching displays the saved positions come back exactly, without being pulled into the
    // visible frames. A snapshot that recorded no displays cannot be compared and goes on to the
    // remapping.
    if (!snapshot.displays.isEmpty() && topologySignature(snapshot.displays) == topologySignature(displays))
        return snapshot.layout;
    // Has to come before remap(), which would otherwise place widgets without anchors by their
    // normalized position and change the spacing between neighbours.
    const LayoutProfileSnapshot up = upgraded(snapshot);
    return remap(up.layout, up.placements, displays);
}

} // namespace qv
