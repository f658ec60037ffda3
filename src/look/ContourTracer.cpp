/*
 * Turns a byte mask into closed polygons. trace looks at each 2 × 2 block of samples, links the
 * middles of the block's edges that the outline crosses, then follows the links from point to
 * point until a loop closes. simplifyLoop thins each loop before it is scaled into the unit
 * square. Points are plain integers that encode a grid edge, so neighbouring blocks arrive at the
 * same number for the edge they share, and that is what joins their pieces.
 */
#include "ContourTracer.h"

#include <QPointF>
#include <cmath>
#include <vector>

namespace qv::ContourTracer {

namespace {

// Keeps the points of a closed loop that stray more than `tolerance` from the
// chord between the points kept around them.
void simplifySpan(const std::vector<QPointF>& pts, size_t first, size_t last, double tolerance, std::vector<bool>& keep)
{
    if (last <= first + 1)
        return;
    const QPointF a = pts[first];
    const QPointF b = pts[last];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    double worst = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        // The distance to the straight line through both ends, or to the shared end if they
        // coincide and there is no line.
        const double d = len > 0 ? std::abs((pts[i].x() - a.x()) * dy - (pts[i].y() - a.y()) * dx) / len
                                 : std::hypot(pts[i].x() - a.x(), pts[i].y() - a.y());
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tolerance) {
        // Only inner points are marked here; the caller has to keep both ends. The index at lies
        // strictly between them, so the recursion ends.
        keep[at] = true;
        simplifySpan(pts, first, at, tolerance, keep);
        simplifySpan(pts, at, last, tolerance, keep);
    }
}

std::vector<QPointF> simplifyLoop(const std::vector<QPointF>& loop, double tolerance)
{
    const size_t n = loop.size();
    if (n < 4)
        return loop;
    // Split the loop at its first point and the point farthest from it.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(loop[i].x() - loop[0].x(), loop[i].y() - loop[0].y());
        if (d > best) {
            best = d;
            far = i;
        }
    }
    // The first point is repeated at index n so that the second span can run back to it. The
    // output stops before n, which keeps that point from appearing twice.
    std::vector<QPointF> closed(loop);
    closed.push_back(loop[0]);
    std::vector<bool> keep(closed.size(), false);
    keep[0] = keep[far] = keep[n] = true;
    simplifySpan(closed, 0, far, tolerance, keep);
    simplifySpan(closed, far, n, tolerance, keep);
    std::vector<QPointF> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(loop[i]);
    return out;
}

} // namespace

std::optional<QPainterPath> trace(const unsigned char* mask, int width, int height, double flatness)
{
    if (!mask || width <= 0 || height <= 0)
        return std::nullopt;
    // Samples on a grid padded by one empty sample on every side, so every contour closes.
    const int sw = width + 2, sh = height + 2;
    auto set = [&](int i, int j) { // i, j in padded sample coordinates
        const int x = i - 1, y = j - 1;
        return x >= 0 && y >= 0 && x < width && y < height && mask[size_t(y) * size_t(width) + size_t(x)] >= 128;
    };
    // Points sit on the middle of grid edges: horizontal edges first, then vertical ones.
    const size_t vertical = size_t(sw) * size_t(sh);
    auto hEdge = [&](int i, int j) { return int(size_t(j) * size_t(sw) + size_t(i)); };
    auto vEdge = [&](int i, int j) { return int(vertical + size_t(j) * size_t(sw) + size_t(i)); };
    // An edge borders at most two blocks, so two links are enough; -1 means free.
    std::vector<int> link0(2 * vertical, -1), link1(2 * vertical, -1);
    bool any = false;
    auto join = [&](int a, int b) {
        (link0[size_t(a)] < 0 ? link0[size_t(a)] : link1[size_t(a)]) = b;
        (link0[size_t(b)] < 0 ? link0[size_t(b)] : link1[size_t(b)]) = a;
        any = true;
    };
    for (int j = 0; j + 1 < sh; ++j) {
        for (int i = 0; i + 1 < sw; ++i) {
            // The corners give bits 8, 4, 2 and 1, clockwise from the top left. With only the top
            // left set, c is 8 and the line joins top and left; its complement 7 has the same
            // outline, so it shares the case.
            const int c = (set(i, j) ? 8 : 0) | (set(i + 1, j) ? 4 : 0) | (set(i + 1, j + 1) ? 2 : 0) | (set(i, j + 1) ? 1 : 0);
            if (c == 0 || c == 15)
                continue;
            const int top = hEdge(i, j), bottom = hEdge(i, j + 1), left = vEdge(i, j), right = vEdge(i + 1, j);
            switch (c) {
            case 1: case 14: join(left, bottom); break;
            case 2: case 13: join(bottom, right); break;
            case 3: case 12: join(left, right); break;
            case 4: case 11: join(top, right); break;
            case 6: case 9: join(top, bottom); break;
            case 7: case 8: join(top, left); break;
            case 5: join(left, bottom); join(top, right); break;   // diagonal corners stay apart
            case 10: join(top, left); join(bottom, right); break;
            default: break;
            }
        }
    }
    if (!any)
        return std::nullopt;

    // A point's place in the picture, in pixels: samples are pixel centres.
    auto point = [&](int id) {
        const bool h = size_t(id) < vertical;
        const size_t k = h ? size_t(id) : size_t(id) - vertical;
        const double i = double(k % size_t(sw)), j = double(k / size_t(sw));
        // Takes off the one-sample padding and adds half a pixel for the centre. In a 1 × 1 mask
        // the horizontal edge left of the pixel lands on (0, 0.5), so the lone pixel becomes a
        // diamond rather than a square.
        return h ? QPointF(i + 0.5 - 1 + 0.5, j - 1 + 0.5) : QPointF(i - 1 + 0.5, j + 0.5 - 1 + 0.5);
    };
    // Measured in pixels against the longer side: 0.0015 on 1000 pixels allows 1.5.
    const double tolerance = flatness * double(std::max(width, height));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    std::vector<bool> seen(2 * vertical, false);
    for (size_t start = 0; start < 2 * vertical; ++start) {
        if (link0[start] < 0 || seen[start])
            continue;
        std::vector<QPointF> loop;
        int prev = -1, at = int(start);
        while (at >= 0 && !seen[size_t(at)]) {
            seen[size_t(at)] = true;
            loop.push_back(point(at));
            // Takes the link that does not lead back; seen ends the walk at the starting point.
            const int next = link0[size_t(at)] != prev ? link0[size_t(at)] : link1[size_t(at)];
            prev = at;
            at = next;
        }
        loop = simplifyLoop(loop, tolerance);
        if (loop.size() < 3)
            continue;
        path.moveTo(loop[0].x() / width - 0.5, 0.5 - loop[0].y() / height);
        for (size_t i = 1; i < loop.size(); ++i)
            path.lineTo(loop[i].x() / width - 0.5, 0.5 - loop[i].y() / height);
        path.closeSubpath();
    }
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace qv::ContourTracer
