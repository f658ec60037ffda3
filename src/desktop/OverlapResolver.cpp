/*
 * Moves rectangles to free places by trying candidates and keeping the one with the smallest
 * displacement. `resolve` leaves a free tile alone; otherwise it searches edge shifts and rings
 * and falls back to `scan`, first against tiles grown by the gap, then against the bare ones.
 * `sweep` chains `resolve` over a list and adds each result to the obstacles of the next tile, so
 * input order decides who yields. `dropOutcome` stands apart: it measures cover and moves nothing.
 * No state is kept between calls, and y grows upward, so QRectF's `top()` is the lower edge.
 */
#include "desktop/OverlapResolver.h"

#include "model/PlacementGeometry.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

bool overlapsAny(const QRectF& r, const QList<QRectF>& avoiding)
{
    for (const QRectF& o : avoiding) {
        if (OverlapResolver::overlaps(r, o))
            return true;
    }
    return false;
}

double centreDistance2(const QRectF& a, const QRectF& b)
{
    const double dx = a.center().x() - b.center().x();
    const double dy = a.center().y() - b.center().y();
    return dx * dx + dy * dy;
}

} // namespace

QRectF OverlapResolver::unbounded()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The right edge of this rectangle is -inf + inf, which is NaN. Code must therefore ask
    // `isUnbounded`, which looks at width and height alone, before it compares edges.
    return QRectF(-inf, -inf, inf, inf);
}

bool OverlapResolver::isUnbounded(const QRectF& bounds)
{
    return !std::isfinite(bounds.width()) || !std::isfinite(bounds.height());
}

bool OverlapResolver::overlaps(const QRectF& a, const QRectF& b)
{
    // Touching tiles give 0 and separate ones a negative extent. Edges at 100 and 99.5 give 0.5,
    // which still counts as free.
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > tolerance && h > tolerance;
}

QRectF OverlapResolver::resolve(const QRectF& rect, const QList<QRectF>& avoiding, const QRectF& within,
                                double gap)
{
    if (!finiteRect(rect) || !overlapsAny(rect, avoiding))
        return rect;
    if (!std::isfinite(gap))
        gap = 0;

    const bool bounded = !isUnbounded(within);
    auto inside = [&](const QRectF& c) {
        if (!bounded)
            return true;
        return c.left() >= within.left() - tolerance && c.right() <= within.right() + tolerance
            && c.top() >= within.top() - tolerance && c.bottom() <= within.bottom() + tolerance;
    };
    const double step = gap + 8;
    int rings = unboundedRings;
    if (bounded) {
        const double extent = std::max(within.width(), within.height());
        const double count = std::ceil(extent / step);
        // Enough rings to cross the longer side: an extent of 1440 with a step of 20 gives 72. The
        // cap is compared as a double before the cast, so a huge or infinite count never reaches
        // int, and NaN falls through to 1.
        rings = count >= maxRings ? maxRings : count >= 1 ? int(count) : 1;
    }

    // The nearest candidate that overlaps none of `blocked`.
    auto search = [&](const QList<QRectF>& blocked) -> std::optional<QRectF> {
        std::optional<QRectF> best;
        double bestDistance = 0;
        // Candidates are offered in priority order; only a strictly nearer one replaces the best.
        auto offer = [&](double dx, double dy) {
            const double d = dx * dx + dy * dy;
            // The distance is compared first because it is far cheaper than testing the candidate
            // against every blocked tile.
            if (best && d >= bestDistance)
                return;
            const QRectF c = rect.translated(dx, dy);
            if (!inside(c) || overlapsAny(c, blocked))
                return;
            best = c;
            bestDistance = d;
        };
        for (const QRectF& o : avoiding) {
            if (!overlaps(rect, o))
                continue;
            // Shifts start from the bare tile even when `blocked` holds grown ones, so the gap
            // counts once. Two 100 by 100 tiles at the origin with a gap of 12 give -112 and 112;
            // both are equally far, so the left one, offered first, wins if it is inside and free.
            offer(o.left() - gap - rect.right(), 0);
            offer(o.right() + gap - rect.left(), 0);
            offer(0, o.top() - gap - rect.bottom());
            offer(0, o.bottom() + gap - rect.top());
        }
        // A gap of -8 or less leaves no positive step. Rings are then skipped and `scan` finds
        // nothing, so only the edge shifts remain.
        if (step > 0) {
            for (int k = 1; k <= rings; ++k) {
                const double d = k * step;
                // Rings grow outward, so a found candidate can only be beaten by
                // one no farther than itself; stop once a whole ring is farther.
                if (best && d * d > bestDistance)
                    break;
                offer(d, 0);
                offer(-d, 0);
                offer(0, d);
                offer(0, -d);
                offer(d, d);
                offer(-d, d);
                offer(d, -d);
                offer(-d, -d);
            }
        }
        if (best)
            return best;
        return scan(rect, blocked, within, step);
    };

    // A moved tile keeps the gap from every tile, not only from the one it left;
    // where no such place is left, a place touching its neighbours will do.
    if (gap > 0) {
        QList<QRectF> cleared;
        cleared.reserve(avoiding.size());
        for (const QRectF& o : avoiding)
            cleared.append(o.adjusted(-gap, -gap, gap, gap));
        if (const auto found = search(cleared))
            return *found;
    }
    return search(avoiding).value_or(rect);
}

std::optional<QRectF> OverlapResolver::scan(const QRectF& rect, const QList<QRectF>& avoiding,
                                            const QRectF& within, double step)
{
    if (isUnbounded(within) || !finiteRect(within) || !finiteRect(rect) || !(step > 0))
        return std::nullopt;
    if (within.width() < rect.width() || within.height() < rect.height())
        return std::nullopt;
    std::optional<QRectF> best;
    double bestDistance = 0;
    // Only the tiles that share a candidate's rows can overlap it: they are
    // picked once a row, not tested again at every step along it (a full
    // desk offers thousands of candidates, none of them free).
    QList<QRectF> band;
    band.reserve(avoiding.size());
    // NaN equals nothing, so the first candidate tested fills the band.
    double bandTop = std::numeric_limits<double>::quiet_NaN();
    // Bottom-up, left to right; the nearest free candidate is kept, the first of equals.
    const PlacementGeometry::CandidateWalk search{within, rect.size(), step, false, true, 0};
    PlacementGeometry::walk(search, [&](const QRectF& c) {
        const double d = centreDistance2(c, rect);
        if (best && d >= bestDistance)
            return false;
        if (!(c.top() == bandTop)) {
            bandTop = c.top();
            band.clear();
            for (const QRectF& o : avoiding) {
                // The same vertical test as in `overlaps`, so the band leaves out no tile that
                // `overlapsAny` could report for this row.
                if (std::min(c.bottom(), o.bottom()) - std::max(c.top(), o.top()) > tolerance)
                    band.append(o);
            }
        }
        if (!overlapsAny(c, band)) {
            best = c;
            bestDistance = d;
        }
        return false;
    });
    return best;
}

OverlapResolver::DropOutcome OverlapResolver::dropOutcome(const QRectF& tile,
                                                          const QList<DropNeighbour>& neighbours)
{
    DropOutcome out;
    if (!finiteRect(tile) || !(tile.width() > 0) || !(tile.height() > 0))
        return out;
    double bestFraction = 0;
    for (qsizetype i = 0; i < neighbours.size(); ++i) {
        const QRectF& r = neighbours[i].tile;
        const double w = std::min(tile.right(), r.right()) - std::max(tile.left(), r.left());
        const double h = std::min(tile.bottom(), r.bottom()) - std::max(tile.top(), r.top());
        // Any positive intersection counts here, without the half-point tolerance of `overlaps`.
        if (!(w > 0) || !(h > 0))
            continue;
        out.overlapped = true;
        if (!neighbours[i].sameSize)
            continue;
        const double smaller = std::min(tile.width() * tile.height(), r.width() * r.height());
        if (!(smaller > 0))
            continue;
        // Two 100 by 100 tiles 60 apart sideways share 40 × 100 of 10000, which is 0.4 and just
        // enough to stack. A further vertical offset of 10 gives 0.36: overlapped, but no stack.
        const double fraction = w * h / smaller;
        if (fraction >= stackCover && (!out.stackWith || fraction > bestFraction)) {
            out.stackWith = i;
            bestFraction = fraction;
        }
    }
    return out;
}

QList<OverlapResolver::SweepMove> OverlapResolver::sweep(const QList<QRectF>& tiles, const QList<QRectF>& bounds,
                                                         double gap)
{
    QList<SweepMove> moves;
    QList<QRectF> placed;
    placed.reserve(tiles.size());
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const QRectF& tile = tiles[i];
        const QRectF target = resolve(tile, placed, i < bounds.size() ? bounds[i] : unbounded(), gap);
        if (std::abs(target.x() - tile.x()) > tolerance || std::abs(target.y() - tile.y()) > tolerance)
            moves.append({i, target});
        // Recorded even when the tile stayed or moved too little to be reported, so that later
        // tiles still avoid it.
        placed.append(target);
    }
    return moves;
}

QPointF OverlapResolver::storedPosition(const QRectF& target)
{
    // `bottom()` is y + height, the upper edge here: a tile at y 20 with height 100.4 is stored at
    // 120.
    return QPointF(std::round(target.left()), std::round(target.bottom()));
}

double OverlapResolver::pixelRounded(double value, double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        scale = 2;
    // At scale 2, 10.3 becomes 20.6, then 21, then 10.5.
    return std::round(value * scale) / scale;
}

} // namespace qv
