/*
 * Draws a square picture of a plate with raised shapes on it by casting rays at a height map.
 * render first has buildField rasterise the plate and the reliefs into one grid of front heights
 * and part numbers, then walks a ray per sample down to that surface, refines the hit and colours
 * it. Marching, height lookups and shadow rays work in the plate's own turned space, while shade
 * works in the viewer's space; toLocal and toWorld carry vectors between the two. Part numbers
 * index the finish list, so reliefs and finishes must stay in the same order.
 */
#include "BadgeRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::BadgeRenderer {

namespace {

struct BadgeVec {
    double x = 0, y = 0, z = 0;
    BadgeVec operator+(const BadgeVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    BadgeVec operator-(const BadgeVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    BadgeVec operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const BadgeVec& o) const { return x * o.x + y * o.y + z * o.z; }
    BadgeVec unit() const
    {
        const double l = std::sqrt(dot(*this));
        return l > 0 ? *this * (1 / l) : *this;
    }
};

// The plate, in its own units: one unit wide, 0.26 deep, centred on z = 0.
constexpr double kPlateFront = 0.13;
constexpr double kPlateBack = -0.13;
constexpr double kPlateRadius = 0.245;
constexpr double kPlateChamfer = 0.055;
// Below the plate's back: the height outside every outline.
constexpr double kEmpty = -0.3;
// The orthographic view shows 0.5 / 0.76 units either side of its centre.
constexpr double kViewHalf = 0.5 / 0.76;
// The plate is turned about x, then y (radians).
constexpr double kPitch = -0.2;
constexpr double kYaw = 0.16;
// Heights are sampled on a grid of this many cells a side over the plate.
constexpr int kGrid = 1024;

// Lights, in the view's space (x right, y up, z towards the viewer); a
// directional intensity of 1000 lights a white face head-on to white.
const BadgeVec kKeyDirection = BadgeVec{-2.2, 3.2, 4}.unit();
constexpr double kKey = 0.9;
const BadgeVec kFillDirection = BadgeVec{3, -1.5, 3}.unit();
constexpr double kFill = 0.22;
constexpr double kAmbient = 0.26;
constexpr double kShadowAlpha = 0.45;
constexpr double kCoatRoughness = 0.25;

// Turns by kYaw and then by kPitch, while toLocal applies the opposite angles in the opposite
// order, so a change to one must be mirrored in the other. Both are pure rotations about the
// origin, so a unit direction keeps its length.
BadgeVec toWorld(const BadgeVec& v)
{
    const double cy = std::cos(kYaw), sy = std::sin(kYaw), cp = std::cos(kPitch), sp = std::sin(kPitch);
    const BadgeVec a{cy * v.x + sy * v.z, v.y, -sy * v.x + cy * v.z};
    return {a.x, cp * a.y - sp * a.z, sp * a.y + cp * a.z};
}

BadgeVec toLocal(const BadgeVec& v)
{
    const double cy = std::cos(kYaw), sy = std::sin(kYaw), cp = std::cos(kPitch), sp = std::sin(kPitch);
    const BadgeVec a{v.x, cp * v.y + sp * v.z, -sp * v.y + cp * v.z};
    return {cy * a.x - sy * a.z, a.y, sy * a.x + cy * a.z};
}

// How far a rounded front edge of radius r lies below the face, d inside the outline.
double chamferDrop(double d, double r)
{
    if (r <= 0 || d >= r)
        return 0;
    // At the outline d is 0 and the drop is the full r; at d = r it has faded to 0. With r = 0.055
    // and d = 0.0275, u is 0.0275 and the drop is about 0.0074, a quarter circle rather than a
    // straight bevel.
    const double u = r - std::max(0.0, d);
    return r - std::sqrt(std::max(0.0, r * r - u * u));
}

// Distance inside the plate's rounded square (negative outside).
double plateInside(double x, double y)
{
    // Folds the point into one quadrant and measures from the centre of that corner's arc. The
    // centre of the plate gives 0.245 + 0.255 = 0.5, while the corner (0.5, 0.5) of the unit
    // square gives 0.245 - 0.346, about -0.10, so it lies outside the rounding.
    const double qx = std::abs(x) - (0.5 - kPlateRadius), qy = std::abs(y) - (0.5 - kPlateRadius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
    return kPlateRadius - outside;
}

// Squared distance transform of one row or column (lower envelope of parabolas).
void distance1d(const double* f, int n, double* d, int* v, double* z)
{
    // v holds the cells whose parabolas form the envelope so far, and z the places where one takes
    // over from the previous, so z needs n + 1 entries and v needs n.
    int k = 0;
    v[0] = 0;
    z[0] = -1e30;
    z[1] = 1e30;
    for (int q = 1; q < n; ++q) {
        double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        while (k > 0 && s <= z[k]) {
            --k;
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e30;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// For every cell inside, the distance in cells to the nearest cell outside.
std::vector<float> insideDistance(const std::vector<bool>& inside, int n)
{
    // Has to be finite, as the envelope subtracts two such values and infinity minus infinity
    // would give NaN. It also has to exceed any real squared distance, which on a 1024 grid stays
    // below 2.1 million.
    constexpr double kFar = 1e12;
    std::vector<double> grid(size_t(n) * n);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = inside[i] ? kFar : 0;
    const size_t len = size_t(n);
    std::vector<double> f(len), d(len), z(len + 1);
    std::vector<int> v(len);
    // The squared distance splits by axis: the columns give the vertical part, and the row pass
    // below adds the horizontal part to it. The root is therefore taken only after the second
    // pass.
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            f[size_t(y)] = grid[size_t(y) * n + x];
        distance1d(f.data(), n, d.data(), v.data(), z.data());
        for (int y = 0; y < n; ++y)
            grid[size_t(y) * n + x] = d[size_t(y)];
    }
    std::vector<float> out(grid.size());
    for (int y = 0; y < n; ++y) {
        distance1d(grid.data() + size_t(y) * n, n, d.data(), v.data(), z.data());
        for (int x = 0; x < n; ++x)
            out[size_t(y) * n + x] = float(std::sqrt(d[size_t(x)]));
    }
    return out;
}

// The front height of the badge over its plate, and which part shows there.
struct BadgeField {
    int n = kGrid;
    std::vector<float> height;
    std::vector<uint8_t> part;
    double top = kPlateFront;

    double cell(int i, int j) const
    {
        return (i < 0 || j < 0 || i >= n || j >= n) ? kEmpty : height[size_t(j) * n + i];
    }

    double at(double x, double y) const
    {
        // Cell centres lie at half cells and row 0 is the top, so x = 0 gives u = 511.5, halfway
        // between cells 511 and 512. Next to an outline the blend with kEmpty turns the vertical
        // wall into a steep ramp one cell wide.
        const double u = (x + 0.5) * n - 0.5, v = (0.5 - y) * n - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        const int i = int(fu), j = int(fv);
        if (i < -1 || j < -1 || i >= n || j >= n)
            return kEmpty;
        const double a = u - fu, b = v - fv;
        return (cell(i, j) * (1 - a) + cell(i + 1, j) * a) * (1 - b) + (cell(i, j + 1) * (1 - a) + cell(i + 1, j + 1) * a) * b;
    }

    // The part of the nearby cell whose height is closest to z.
    int partAt(double x, double y, double z) const
    {
        const int i = int(std::floor((x + 0.5) * n - 0.5)), j = int(std::floor((0.5 - y) * n - 0.5));
        int best = 0;
        double gap = 1e9;
        for (int dj = 0; dj <= 1; ++dj)
            for (int di = 0; di <= 1; ++di) {
                const int a = i + di, b = j + dj;
                // Cells with nothing in them are skipped, so a hit on an outer wall takes the part
                // that owns the wall. If none of the four qualifies, the answer is 0, the plate's
                // number.
                if (a < 0 || b < 0 || a >= n || b >= n || height[size_t(b) * n + a] <= kPlateBack)
                    continue;
                const double g = std::abs(height[size_t(b) * n + a] - z);
                if (g < gap) {
                    gap = g;
                    best = part[size_t(b) * n + a];
                }
            }
        return best;
    }
};

BadgeField buildField(const std::vector<Relief>& reliefs, bool plate)
{
    BadgeField field;
    const int n = field.n;
    field.height.assign(size_t(n) * n, float(kEmpty));
    field.part.assign(size_t(n) * n, 0);
    if (!plate)
        field.top = 0;
    for (int j = 0; plate && j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double d = plateInside((i + 0.5) / n - 0.5, 0.5 - (j + 0.5) / n);
            if (d >= 0)
                field.height[size_t(j) * n + i] = float(kPlateFront - chamferDrop(d, kPlateChamfer));
        }
    QImage coverage(n, n, QImage::Format_ARGB32_Premultiplied);
    // Part numbers are k + 1 in a uint8_t, with 0 kept for the plate, so the limit of 250 keeps
    // them from wrapping; later reliefs are not drawn.
    for (size_t k = 0; k < reliefs.size() && k < 250; ++k) {
        const Relief& relief = reliefs[k];
        coverage.fill(Qt::transparent);
        {
            QPainter p(&coverage);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(n / 2.0, n / 2.0);
            p.scale(n, -n);
            p.fillPath(relief.path, Qt::black);
        }
        std::vector<bool> inside(size_t(n) * n);
        for (int j = 0; j < n; ++j) {
            const QRgb* row = reinterpret_cast<const QRgb*>(coverage.constScanLine(j));
            for (int i = 0; i < n; ++i)
                inside[size_t(j) * n + i] = qAlpha(row[i]) >= 128;
        }
        const std::vector<float> distance = relief.chamfer > 0 ? insideDistance(inside, n) : std::vector<float>();
        for (size_t c = 0; c < inside.size(); ++c) {
            if (!inside[c])
                continue;
            // Distances run between cell centres, and the outline lies about half a cell before
            // the first outside centre, so an edge cell at distance 1 counts as 0.5 / 1024 inside.
            // Without a chamfer the value 1 does not matter, because chamferDrop returns 0 for a
            // zero radius.
            const double d = distance.empty() ? 1 : (distance[c] - 0.5) / n;
            const float h = float(relief.front - chamferDrop(d, relief.chamfer));
            // The highest surface wins, whatever the order of the reliefs; at equal height the
            // earlier one stays.
            if (h > field.height[c]) {
                field.height[c] = h;
                field.part[c] = uint8_t(k + 1);
            }
        }
        field.top = std::max(field.top, relief.front);
    }
    return field;
}

struct Finish {
    BadgeVec albedo; // linear
    double roughness = 0.4;
    double coat = 0;
};

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toEncoded(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

BadgeVec linear(const QColor& color)
{
    const QColor c = color.toRgb();
    return {toLinear(c.redF()), toLinear(c.greenF()), toLinear(c.blueF())};
}

// A microfacet highlight (GGX distribution, Smith shadowing, Schlick Fresnel
// from a dielectric's 4 %), scaled so that it adds to the diffuse term.
double highlight(double roughness, double nl, double nv, double nh, double vh)
{
    const double a = roughness * roughness, a2 = a * a;
    const double t = nh * nh * (a2 - 1) + 1;
    const double distribution = a2 / (M_PI * t * t);
    const double k = (roughness + 1) * (roughness + 1) / 8;
    const double shadowing = nl / (nl * (1 - k) + k) * (nv / (nv * (1 - k) + k));
    const double fresnel = 0.04 + 0.96 * std::pow(1 - vh, 5);
    // The factor M_PI matches the diffuse term in shade, which leaves out the usual division by
    // pi. Dividing by nl and nv means both must be above zero, which shade ensures before calling.
    return distribution * shadowing * fresnel / (4 * nl * nv) * M_PI;
}

BadgeVec shade(const Finish& finish, const BadgeVec& normal)
{
    const BadgeVec view{0, 0, 1};
    BadgeVec out = finish.albedo * kAmbient;
    const double nv = std::max(normal.dot(view), 1e-3);
    for (const auto& [direction, intensity] : {std::pair{kKeyDirection, kKey}, std::pair{kFillDirection, kFill}}) {
        const double nl = normal.dot(direction);
        if (nl <= 0)
            continue;
        const BadgeVec half = (direction + view).unit();
        const double nh = std::max(normal.dot(half), 0.0), vh = std::max(view.dot(half), 0.0);
        const double spec = highlight(finish.roughness, nl, nv, nh, vh);
        BadgeVec lit = finish.albedo * (nl * intensity) + BadgeVec{1, 1, 1} * (spec * nl * intensity);
        if (finish.coat > 0) {
            const double fresnel = 0.04 + 0.96 * std::pow(1 - vh, 5);
            lit = lit * (1 - finish.coat * fresnel)
                + BadgeVec{1, 1, 1} * (finish.coat * highlight(kCoatRoughness, nl, nv, nh, vh) * nl * intensity);
        }
        out = out + lit;
    }
    return out;
}

// How much of the key light reaches a point: a ray towards it through the
// heights, softened near the edges of what it passes.
double keyLightReaching(const BadgeField& field, const BadgeVec& from, const BadgeVec& toLight)
{
    const double across = std::hypot(toLight.x, toLight.y);
    const double step = std::min(across > 0 ? 2.0 / field.n / across : 1.0, 0.004 / std::max(std::abs(toLight.z), 1e-3));
    double seen = 1;
    for (double t = step; t < 2; t += step) {
        const BadgeVec p = from + toLight * t;
        if (p.z > field.top || std::abs(p.x) > 0.5 || std::abs(p.y) > 0.5)
            break;
        // The soft edge widens with distance, so far obstacles cast blurrier shadows. At t = 0.1
        // its width is 0.008, and a ray passing 0.004 above the surface scores 0.5, which the
        // smoothing at the end leaves at 0.5.
        const double clearance = (p.z - field.at(p.x, p.y)) / (0.002 + 0.06 * t);
        seen = std::min(seen, clearance);
        if (seen <= 0)
            return 0;
    }
    seen = std::clamp(seen, 0.0, 1.0);
    return seen * seen * (3 - 2 * seen);
}

} // namespace

QImage render(const QColor& plateColor, const std::vector<Relief>& reliefs, int pixels, bool plate)
{
    if (pixels < 1 || pixels > 4096)
        return {};
    const BadgeField field = buildField(reliefs, plate);
    // Without a plate the reliefs are the object: as deep behind z = 0 as in
    // front of it, and the unit square fills the picture.
    const double back = plate ? kPlateBack : -field.top;
    const double viewHalf = plate ? kViewHalf : 0.5;
    // Entry 0 is the plate and entry k + 1 is relief k, matching the numbers in field.part. The
    // plate's entry is needed even without a plate, or the others would shift by one.
    std::vector<Finish> finishes;
    finishes.push_back({linear(plateColor), 0.34, 0.35});
    for (const Relief& relief : reliefs)
        finishes.push_back({linear(relief.color), relief.roughness, 0});

    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const BadgeVec dir = toLocal({0, 0, -1});
    const BadgeVec keyLocal = toLocal(kKeyDirection);
    const double across = std::hypot(dir.x, dir.y);
    // One cell sideways or 0.003 in depth, whichever comes first. With the present tilt dir.z is
    // about -0.97 and the depth limit decides, giving about 0.0031. The turn must leave dir.z well
    // below zero, because t0 and t1 divide by it.
    const double step = std::min(across > 0 ? 1.0 / field.n / across : 1.0, 0.003 / std::abs(dir.z));
    const double zTop = field.top + 0.002;
    constexpr double kSamples[2] = {0.25, 0.75};

    for (int py = 0; py < pixels; ++py) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(py));
        for (int px = 0; px < pixels; ++px) {
            BadgeVec sum;
            double covered = 0;
            for (double oy : kSamples)
                for (double ox : kSamples) {
                    const double wx = ((px + ox) / pixels * 2 - 1) * viewHalf;
                    const double wy = (1 - (py + oy) / pixels * 2) * viewHalf;
                    const BadgeVec origin = toLocal({wx, wy, 2});
                    const double t0 = (origin.z - zTop) / -dir.z, t1 = (origin.z - back) / -dir.z;
                    const BadgeVec a = origin + dir * t0, b = origin + dir * t1;
                    if (std::max(a.x, b.x) < -0.5 || std::min(a.x, b.x) > 0.5 || std::max(a.y, b.y) < -0.5
                        || std::min(a.y, b.y) > 0.5)
                        continue;
                    double before = t0, hitAt = -1;
                    // Running one step past t1 while clamping to it makes the march test the back
                    // plane itself, even when the step does not divide the span evenly.
                    for (double t = t0; t <= t1 + step; t += step) {
                        const double tt = std::min(t, t1);
                        const BadgeVec p = origin + dir * tt;
                        if (p.z <= field.at(p.x, p.y)) {
                            hitAt = tt;
                            break;
                        }
                        before = tt;
                    }
                    if (hitAt < 0)
                        continue;
                    double lo = before, hi = hitAt;
                    // lo stays above the surface and hi on or below it. Eight halvings cut a step
                    // of 0.0031 to about 0.00001, and hi is used afterwards so that the point is a
                    // confirmed hit.
                    for (int i = 0; i < 8; ++i) {
                        const double mid = (lo + hi) / 2;
                        const BadgeVec p = origin + dir * mid;
                        (p.z <= field.at(p.x, p.y) ? hi : lo) = mid;
                    }
                    const BadgeVec p = origin + dir * hi;
                    const double e = 1.0 / field.n;
                    const double hx = (field.at(p.x + e, p.y) - field.at(p.x - e, p.y)) / (2 * e);
                    const double hy = (field.at(p.x, p.y + e) - field.at(p.x, p.y - e)) / (2 * e);
                    const BadgeVec normal = BadgeVec{-hx, -hy, 1}.unit();
                    const Finish& finish = finishes[size_t(field.partAt(p.x, p.y, p.z))];
                    // The start is lifted 0.002 along the normal so that the surface does not
                    // shadow itself. The shadow ray stays in the plate's space, but shade gets the
                    // normal turned into the viewer's. Full shadow dims the whole result, ambient
                    // and fill included, to 1 - 0.45 = 55 %.
                    const double light = keyLightReaching(field, p + normal * 0.002, keyLocal);
                    sum = sum + shade(finish, toWorld(normal)) * (1 - kShadowAlpha * (1 - light));
                    covered += 1;
                }
            if (covered == 0) {
                row[px] = 0;
                continue;
            }
            // Each covered sample adds its encoded colour: the pixel is premultiplied by coverage.
            const double alpha = covered / 4;
            // The mean is taken over the covered samples only, and alpha is applied after
            // encoding, which keeps the channels from exceeding alpha as the premultiplied format
            // requires. Two covered samples of four give an alpha of 0.5, stored as 128.
            const BadgeVec c = sum * (1 / covered);
            row[px] = qRgba(int(std::lround(toEncoded(c.x) * alpha * 255)), int(std::lround(toEncoded(c.y) * alpha * 255)),
                            int(std::lround(toEncoded(c.z) * alpha * 255)), int(std::lround(alpha * 255)));
        }
    }
    return out;
}

} // namespace qv::BadgeRenderer
