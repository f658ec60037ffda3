#include "liquid/LiquidGlassRenderer.h"

#include "liquid/LiquidEdgeTable.h"
#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidRecipe.h"
#include "liquid/RgbaFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace qv {

// Pixels are read and written as 32-bit words with red in the lowest byte.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGBA8888 words are taken as little-endian");

namespace {

// The padded pixels that refraction can read. Samples move inward from the
// rim by at most the largest bend times the bevel displacement, so for most
// tiles only the tile's own area (not the blur margin) is read.
QRect sampledRegion(const QSizeF& size, double scale, int margin, const LiquidRecipe& recipe, int m, int o)
{
    const double shorter = std::min(size.width(), size.height());
    const double bevel = std::clamp(0.32 * shorter, 18.0, 46.0);
    const double bend = std::max({ std::abs(recipe.redBend), 1.0, std::abs(recipe.blueBend) }) * 1.35 * bevel;
    const double keep = 1 - recipe.lensZoom;
    const auto reach = [&](double half) {
        // Inward bends and a pull toward the centre never add up; anything else may.
        const bool inward = keep >= 0 && recipe.redBend >= 0 && recipe.blueBend >= 0;
        return inward ? std::max(keep * half, bend) : std::abs(keep) * half + bend;
    };
    const auto span = [&](double half, int limit) {
        const double lo = std::floor(scale * (half - reach(half)) + margin - 0.5) - 1;
        const double hi = std::ceil(scale * (half + reach(half)) + margin - 0.5) + 1;
        return std::pair<int, int>(int(std::clamp(lo, 0.0, double(limit - 1))), int(std::clamp(hi, 0.0, double(limit - 1))));
    };
    const auto [x0, x1] = span(size.width() / 2, m);
    const auto [y0, y1] = span(size.height() / 2, o);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

QImage transparentPixel()
{
    QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The backdrop as the shading reads it: `area` of the padded picture, held
// row by row in `pixels`, kept on the thread for the next render.
struct PreparedBackdrop {
    std::optional<KeptBuffer> kept;
    QRect area;

    RgbaBuffer& pixels(const QRect& of)
    {
        kept.emplace(size_t(std::max(of.width(), 0)) * size_t(std::max(of.height(), 0)) * 4);
        return kept->bytes();
    }
    bool ready() const
    {
        return kept && !area.isEmpty() && kept->bytes().size() == size_t(area.width()) * area.height() * 4;
    }
    const uint8_t* data() const { return kept->bytes().data(); }
};

// Resamples, blurs and saturates the backdrop under the tile into the
// `reads` part of the padded picture (m x o pixels, `margin` on each side).
void prepareBackdrop(PreparedBackdrop& out, const QImage& backdrop, const QRectF& widened, int m, int o, double sigma,
                     double saturation, const QRect& reads, int bands)
{
    const bool scaled = std::abs(m / widened.width() - 1) > 0.002 || std::abs(o / widened.height() - 1) > 0.002;
    if (sigma <= 0.3) {
        RgbaBuffer& pixels = out.pixels(reads);
        RgbaFilters::cropResample(backdrop, widened, scaled, m, o, pixels, reads, bands);
        RgbaFilters::saturate(pixels, reads.width(), reads.height(), saturation, QRect(QPoint(0, 0), reads.size()));
        out.area = reads;
        return;
    }
    // Output pixels per source pixel. A backdrop with fewer pixels than the
    // tile is blurred before it is enlarged: the same picture for a fraction
    // of the work, once the blur is wide enough to leave no detail that the
    // enlargement would treat differently.
    const double fx = m / widened.width(), fy = o / widened.height();
    const double sourceSigma = sigma / std::sqrt(fx * fy);
    const bool near = std::abs(widened.x()) < 1e8 && std::abs(widened.y()) < 1e8; // whole-pixel crops stay in int
    if (!scaled || !near || fx < 1.25 || fy < 1.25 || std::abs(fx / fy - 1) > 0.02 || sourceSigma < 1.75) {
        RgbaBuffer& pixels = out.pixels(QRect(0, 0, m, o));
        RgbaFilters::cropResample(backdrop, widened, scaled, m, o, pixels, QRect(), bands);
        RgbaFilters::blurSaturate(pixels, m, o, sigma, saturation, reads, bands);
        out.area = QRect(0, 0, m, o);
        return;
    }
    // Source pixels that the enlargement's taps (three each side) read for `reads`.
    const double x0 = widened.x() + (reads.left() + 0.5) / fx - 0.5, x1 = widened.x() + (reads.right() + 0.5) / fx - 0.5;
    const double y0 = widened.y() + (reads.top() + 0.5) / fy - 0.5, y1 = widened.y() + (reads.bottom() + 0.5) / fy - 0.5;
    const int reach = int(std::ceil(3 * sourceSigma)) + 1;
    const QRect taps(QPoint(int(std::floor(x0)) - 3, int(std::floor(y0)) - 3), QPoint(int(std::ceil(x1)) + 3, int(std::ceil(y1)) + 3));
    const QRect crop = taps.adjusted(-reach, -reach, reach, reach);
    KeptBuffer kept(size_t(crop.width()) * crop.height() * 4);
    RgbaBuffer& source = kept.bytes();
    RgbaFilters::cropResample(backdrop, QRectF(crop), false, crop.width(), crop.height(), source, QRect(), 1);
    RgbaFilters::blurSaturate(source, crop.width(), crop.height(), sourceSigma, saturation, taps.translated(-crop.topLeft()),
                              bands);
    const QImage blurred(source.data(), crop.width(), crop.height(), crop.width() * 4, QImage::Format_RGBA8888_Premultiplied);
    RgbaFilters::cropResample(blurred, widened.translated(-QPointF(crop.topLeft())), true, m, o, out.pixels(reads), reads,
                              bands);
    out.area = reads;
}

// |N| ^ 2.2 on [0, 1], read by linear interpolation.
struct FacingTable {
    static constexpr int steps = 1024;
    float values[steps + 2];
    FacingTable()
    {
        for (int k = 0; k <= steps; ++k)
            values[k] = float(std::pow(double(k) / steps, 2.2));
        values[steps + 1] = values[steps];
    }
};

const FacingTable& facingTable()
{
    static const FacingTable table;
    return table;
}

// Selects the vectoriser takes (std::clamp hands back references, and a
// nested choice keeps it from using table reads). A NaN gives the bound, so
// no index derived from one can leave a table or the picture.
inline float atLeast(float v, float lo) { return v > lo ? v : lo; }
inline float atMost(float v, float hi) { return v < hi ? v : hi; }
inline float clampTo(float v, float lo, float hi) { return atMost(atLeast(v, lo), hi); }

// What every pixel of one render shares.
struct Shading {
    float scale, corner, invBevel, dispScale;
    float rimLight, rimGain, rimAway, sheen, shade, bevelSheen, bevelShade, backGlint;
    float tableOrigin, tableEnd;
    const float *rim, *fall, *bump, *band, *facing;
};

// Per pixel of one row: coverage, highlight (H), shade (S), the bevel's
// displacement and its offset in output pixels. Written as plain loops so
// the compiler vectorises them; built twice, and the wider build is picked
// at load time where the CPU has it.
__attribute__((target_clones("avx2", "default"))) void shadeRow(
    const Shading& k, int n, const float* __restrict colQ, const float* __restrict colN, float qy, float nyRaw,
    float lift, float* __restrict coverage, float* __restrict high, float* __restrict low, float* __restrict shift,
    float* __restrict gx, float* __restrict gy)
{
    const float oy = std::max(qy, 0.f);
    const float oy2 = oy * oy, ny2 = nyRaw * nyRaw;
    const float invStep = 1 / LiquidEdgeTable::step;
    // Everything the loop reads besides its arrays, read before it: loads
    // through `k` inside would keep it from vectorising.
    const float scale = k.scale, corner = k.corner, invBevel = k.invBevel, dispScale = k.dispScale;
    const float rimLight = k.rimLight, rimGain = k.rimGain, rimAway = k.rimAway, sheen = k.sheen, shade = k.shade;
    const float bevelSheen = k.bevelSheen, bevelShade = k.bevelShade, backGlint = k.backGlint;
    const float tableOrigin = k.tableOrigin, tableEnd = k.tableEnd;
    const float* __restrict rimT = k.rim;
    const float* __restrict fallT = k.fall;
    const float* __restrict bumpT = k.bump;
    const float* __restrict bandT = k.band;
    const float* __restrict facingT = k.facing;
    for (int i = 0; i < n; ++i) {
        const float qx = colQ[i];
        const float ox = atLeast(qx, 0.f);
        // The rounded rectangle's signed distance: sqrt(ox^2 + oy^2) is ox + oy where either is 0.
        const float d = atMost(qx > qy ? qx : qy, 0.f) + std::sqrt(ox * ox + oy2) - corner;
        coverage[i] = clampTo(0.5f - scale * d, 0.f, 1.f);
        const float depth = -d;

        const float s = clampTo(depth * invBevel, 0.f, 1.f);
        const float u = 1 - s, u2 = u * u;
        const float profile = 0.55f * (1 - std::sqrt(std::sqrt(atLeast(1 - u2 * u2, 0.f)))) + 0.45f * u2;

        const float nxRaw = colN[i];
        const float invLen = 1 / std::sqrt(nxRaw * nxRaw + ny2);
        const float nx = nxRaw * invLen, ny = nyRaw * invLen;
        const float disp = dispScale * profile;

        const float t = clampTo((depth - tableOrigin) * invStep, 0.f, tableEnd);
        const int e = int(t);
        const float f = t - float(e);
        const float E = rimT[e] + f * (rimT[e + 1] - rimT[e]);
        const float O = fallT[e] + f * (fallT[e + 1] - fallT[e]);
        const float bump2 = bumpT[e] + f * (bumpT[e + 1] - bumpT[e]);
        const float band = bandT[e] + f * (bandT[e + 1] - bandT[e]);

        // Light from the upper left.
        const float N = -0.55f * nx - 0.835f * ny;
        const float lit = atLeast(N, 0.f), unlit = atLeast(-N, 0.f);
        // |N| stays below 1: the light direction is a hair shorter than a unit vector.
        const float a = (lit + unlit) * float(FacingTable::steps);
        const int fa = int(a);
        const float facing = facingT[fa] + (a - float(fa)) * (facingT[fa + 1] - facingT[fa]);
        const float rim = (N > 0 ? 1.f : rimAway) * E * (rimLight + rimGain * facing);
        const float glint = backGlint * bump2 * unlit * std::sqrt(unlit);
        high[i] = atMost(lift + rim + (bevelSheen * profile + sheen * O) * lit + glint, 1.f);
        low[i] = atMost((bevelShade * profile + shade * O) * unlit + band * (0.4f * unlit + 0.6f), 1.f);
        shift[i] = disp;
        gx[i] = scale * nx * disp;
        gy[i] = scale * ny * disp;
    }
}

// The prepared backdrop under one row, three channels bent apart; 0...255.
struct RowSampler {
    const uint32_t* pixels;
    int width, height;
    float bends[3];
};

// One channel, bilinear, at (colX - bend * gx, rowY - bend * gy) clamped to the picture.
__attribute__((target_clones("avx2", "default"))) void sampleRow(
    const RowSampler& r, int channel, int n, const float* __restrict colX, float rowY, const float* __restrict gx,
    const float* __restrict gy, float* __restrict out)
{
    const float bend = r.bends[channel];
    const float maxX = float(r.width - 1), maxY = float(r.height - 1);
    const int shiftBits = 8 * channel;
    const uint32_t* __restrict bits = r.pixels;
    for (int i = 0; i < n; ++i) {
        const float sx = clampTo(colX[i] - bend * gx[i], 0.f, maxX);
        const float sy = clampTo(rowY - bend * gy[i], 0.f, maxY);
        const int x0 = int(sx), y0 = int(sy);
        const int x1 = std::min(x0 + 1, r.width - 1), y1 = std::min(y0 + 1, r.height - 1);
        const float fx = sx - float(x0), fy = sy - float(y0);
        const int top = y0 * r.width, bottom = y1 * r.width;
        const float p00 = float((bits[top + x0] >> shiftBits) & 255u), p01 = float((bits[top + x1] >> shiftBits) & 255u);
        const float p10 = float((bits[bottom + x0] >> shiftBits) & 255u), p11 = float((bits[bottom + x1] >> shiftBits) & 255u);
        const float upper = p00 + fx * (p01 - p00);
        const float lower = p10 + fx * (p11 - p10);
        out[i] = upper + fy * (lower - upper);
    }
}

// Index of the first value in [from, n) that is zero (`zero`) or not zero;
// n when there is none. Eight values are looked at at once.
__attribute__((target_clones("avx2", "default"))) int findZero(const float* __restrict v, int from, int n, bool zero)
{
    using v8f = float __attribute__((vector_size(32)));
    using v8fu = float __attribute__((vector_size(32), aligned(4)));
    using v4u = uint64_t __attribute__((vector_size(32)));
    const v8f none = {};
    int i = from;
    for (; i + 8 <= n; i += 8) {
        const auto hits = zero ? (*reinterpret_cast<const v8fu*>(v + i) == none) : (*reinterpret_cast<const v8fu*>(v + i) != none);
        v4u bits;
        std::memcpy(&bits, &hits, sizeof bits);
        if (bits[0] | bits[1] | bits[2] | bits[3])
            break;
    }
    for (; i < n; ++i)
        if ((v[i] == 0) == zero)
            return i;
    return n;
}

__attribute__((target_clones("avx2", "default"))) void splitChannels(const uint32_t* __restrict pixels, int n,
                                                                     float* __restrict c0, float* __restrict c1,
                                                                     float* __restrict c2)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t p = pixels[i];
        c0[i] = float(p & 255u);
        c1[i] = float((p >> 8) & 255u);
        c2[i] = float((p >> 16) & 255u);
    }
}

// Pixels deep enough that nothing bends read the backdrop straight below
// them (whole pixels when nothing zooms): the bilinear read's result without its work.
void straightRow(const RowSampler& r, int from, int to, const float* colX, float rowY, float* c0, float* c1, float* c2)
{
    const uint32_t* line = r.pixels + size_t(std::clamp(int(rowY), 0, r.height - 1)) * r.width;
    // Columns one pixel apart inside the picture (nothing zooms) read a run of it.
    if (to > from) {
        const int first = int(colX[from]), last = int(colX[to - 1]);
        if (first >= 0 && last < r.width && last - first == to - 1 - from) {
            splitChannels(line + first, to - from, c0 + from, c1 + from, c2 + from);
            return;
        }
    }
    for (int i = from; i < to; ++i) {
        const uint32_t p = line[std::clamp(int(colX[i]), 0, r.width - 1)];
        c0[i] = float(p & 255u);
        c1[i] = float((p >> 8) & 255u);
        c2[i] = float((p >> 16) & 255u);
    }
}

// How the body shows through: the backdrop's channels (0...255) tinted
// toward the glass colour, or the glass colour alone on bare glass.
struct Body {
    bool sampled, seeThrough;
    float glass, tint, bareOpacity, seeOpacity;
};

template <bool sampled, bool seeThrough>
inline void composeLoop(const Body& b, int n, const float* __restrict coverage, const float* __restrict high,
                        const float* __restrict low, const float* __restrict shift, const float* __restrict c0,
                        const float* __restrict c1, const float* __restrict c2, uint8_t* __restrict line)
{
    const float L = b.glass, T = b.seeOpacity, keep = 1 - b.tint, tinted = b.tint * L;
    for (int i = 0; i < n; ++i) {
        float r = L, g = L, bl = L;
        float f = b.bareOpacity;
        if constexpr (sampled) {
            // 0...255 to 0...1, tinted toward the glass colour.
            r = c0[i] * (keep / 255) + tinted;
            g = c1[i] * (keep / 255) + tinted;
            bl = c2[i] * (keep / 255) + tinted;
            f = 1;
            if constexpr (seeThrough) {
                float a = clampTo((shift[i] - 0.3f) / 5.7f, 0.f, 1.f);
                a = a * a * (3 - 2 * a);
                f = a + T * (1 - a);
                const float glass = T * L * (1 - a), invF = 1 / f;
                r = (glass + a * r) * invF;
                g = (glass + a * g) * invF;
                bl = (glass + a * bl) * invF;
            }
        }
        const float cov = coverage[i], H = high[i], S = low[i];
        const float body = f * (1 - S) * (1 - H);
        line[4 * i] = uint8_t(clampTo(255 * cov * (H + r * body), 0.f, 255.f));
        line[4 * i + 1] = uint8_t(clampTo(255 * cov * (H + g * body), 0.f, 255.f));
        line[4 * i + 2] = uint8_t(clampTo(255 * cov * (H + bl * body), 0.f, 255.f));
        line[4 * i + 3] = uint8_t(clampTo(255 * cov * (H + (S + f * (1 - S)) * (1 - H)), 0.f, 255.f));
    }
}

__attribute__((target_clones("avx2", "default"))) void composeRow(
    const Body& b, int n, const float* __restrict coverage, const float* __restrict high, const float* __restrict low,
    const float* __restrict shift, const float* __restrict c0, const float* __restrict c1, const float* __restrict c2,
    uint8_t* __restrict line)
{
    if (!b.sampled)
        composeLoop<false, false>(b, n, coverage, high, low, shift, c0, c1, c2, line);
    else if (b.seeThrough)
        composeLoop<true, true>(b, n, coverage, high, low, shift, c0, c1, c2, line);
    else
        composeLoop<true, false>(b, n, coverage, high, low, shift, c0, c1, c2, line);
}

} // namespace

int LiquidGlassRenderer::bandsFor(const LiquidGlassParams& params)
{
    const double pixels = params.size.width() * params.size.height() * params.scale * params.scale;
    return std::isfinite(pixels) && pixels >= double(splitPixels) ? 2 : 1;
}

QImage LiquidGlassRenderer::render(const QImage& backdrop, const QRectF& source,
                                   const LiquidGlassParams& params,
                                   const std::optional<LiquidRecipe>& given)
{
    return render(backdrop, source, params, given, 1);
}

QImage LiquidGlassRenderer::render(const QImage& backdrop, const QRectF& source, const LiquidGlassParams& params,
                                   const std::optional<LiquidRecipe>& given, int bands)
{
    const double w = params.size.width(), h = params.size.height();
    const double scale = params.scale;
    // Without a real size or scale there is no slab to shade; a bare, empty pixel.
    if (!finitePositive(w) || !finitePositive(h) || !finitePositive(scale))
        return transparentPixel();

    const double pwReal = std::max(1.0, std::round(w * scale));
    const double phReal = std::max(1.0, std::round(h * scale));
    if (pwReal * phReal > double(maxPixels))
        return {};
    const int pw = int(pwReal), ph = int(phReal);

    // Frost beyond the glass-strength range would only grow the margin without end.
    const double frost = std::isfinite(params.frost) ? std::clamp(params.frost, 0.0, 1.0) : 0.0;
    LiquidGlassParams effective = params;
    effective.frost = frost;

    const bool present = !backdrop.isNull() && source.width() > 0 && source.height() > 0
        && std::isfinite(source.x()) && std::isfinite(source.y())
        && std::isfinite(source.width()) && std::isfinite(source.height());
    LiquidRecipe recipe = given ? *given : LiquidRecipe::standard(effective, present);

    const double blurRadius = frost * 7;
    const double marginPt = std::ceil(2.5 * blurRadius + 2);
    const double marginPx = std::round(scale * marginPt);
    // The padded picture has its own bound, so a tiny tile at a huge scale
    // cannot ask for an unbounded margin.
    const bool paddedFits = (pw + 2 * marginPx) * (ph + 2 * marginPx) <= double(maxPixels);
    const int margin = paddedFits ? int(marginPx) : 0;
    const int m = pw + 2 * margin, o = ph + 2 * margin;

    // Backdrop preparation: crop with edge clamp, resample, blur, saturate.
    PreparedBackdrop prepared;
    if (present && paddedFits) {
        const double dx = marginPt * source.width() / w;
        const double dy = marginPt * source.height() / h;
        const QRectF widened = source.adjusted(-dx, -dy, dx, dy);
        const QRect reads = sampledRegion(params.size, scale, margin, recipe, m, o);
        prepareBackdrop(prepared, backdrop, widened, m, o, 0.5 * scale * blurRadius, recipe.saturationBoost, reads, bands);
    }
    const bool sampled = prepared.ready();
    // A backdrop that cannot be prepared would leave a body of opacity 0 under
    // the writing: draw the standard bare glass instead.
    if (present && !sampled && !given)
        recipe = LiquidRecipe::standard(effective, false);

    recipe.rimWidth = std::max(recipe.rimWidth, 0.1);
    recipe.depthFalloff = std::max(recipe.depthFalloff, 0.1);

    QImage out(pw, ph, QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return {};

    const double cx = w / 2, cy = h / 2;
    const double shorter = std::min(w, h);
    const double corner = std::isfinite(params.cornerRadius) ? std::clamp(params.cornerRadius, 0.0, shorter / 2) : 0.0;
    const double bevel = std::clamp(0.32 * shorter, 18.0, 46.0);
    // The inner band's bell curve is below byte resolution beyond this distance.
    const double bandReach = 1.9 * std::sqrt(40.0);
    // Deeper than this every edge term is zero: no bend, rim, sheen, shade or
    // band; no pixel lies deeper than half the shorter side.
    const double interiorDepth = std::max({ bevel, recipe.rimWidth, recipe.depthFalloff,
                                            recipe.innerBand > 0 ? recipe.rimWidth + 1.3 + bandReach : 0.0 });
    // Pixel centres just outside the outline still have some coverage. At
    // scales below 1/64 the few pixels farther out read the table's first entry.
    const auto table = LiquidEdgeTable::forRecipe(recipe, -std::min(0.5 / scale, 32.0),
                                                  std::min(interiorDepth, shorter / 2 + 1));

    Shading k;
    k.scale = float(scale);
    k.corner = float(corner);
    k.invBevel = float(1 / bevel);
    k.dispScale = float(1.35 * bevel);
    k.rimLight = float(recipe.rimLight);
    k.rimGain = float(recipe.rimGain);
    k.rimAway = float(recipe.rimAwayFactor);
    k.sheen = float(recipe.sheen);
    k.shade = float(recipe.shade);
    k.bevelSheen = float(recipe.bevelSheen);
    k.bevelShade = float(recipe.bevelShade);
    k.backGlint = float(recipe.backGlint);
    k.tableOrigin = table->origin;
    k.tableEnd = float(table->size - 2);
    k.rim = table->rim.data();
    k.fall = table->fall.data();
    k.bump = table->bump.data();
    k.band = table->band.data();
    k.facing = facingTable().values;

    Body body;
    body.sampled = sampled;
    body.seeThrough = params.optics == LiquidOptics::seeThrough;
    body.glass = params.lightGlass ? 1.f : 0.f;
    body.tint = float(recipe.tintAmount);
    body.bareOpacity = float(recipe.bareOpacity);
    body.seeOpacity = float(std::max(recipe.tintAmount, 0.02));

    RowSampler sampler {};
    if (sampled) {
        sampler.pixels = reinterpret_cast<const uint32_t*>(prepared.data());
        sampler.width = prepared.area.width();
        sampler.height = prepared.area.height();
        sampler.bends[0] = float(recipe.redBend);
        sampler.bends[1] = 1;
        sampler.bends[2] = float(recipe.blueBend);
    }

    // Per-column terms, computed once; every row below works on them.
    enum Columns { colQ, colN, colX, columns };
    KeptBuffer perColumn(size_t(columns) * pw * sizeof(float));
    const auto column = [&](Columns which) { return perColumn.as<float>() + size_t(which) * pw; };
    // Far from an edge the normal's terms fall below float range; they no longer matter there.
    constexpr double kFarthest = 4096;
    for (int i = 0; i < pw; ++i) {
        const double x = (i + 0.5) / scale;
        const double ax = std::abs(x - cx);
        const double ex = std::clamp(cx - ax, 0.5, kFarthest);
        column(colQ)[i] = float(ax - (cx - corner));
        column(colN)[i] = float((x < cx ? -1.0 : 1.0) / (ex * ex * ex));
        // Straight through lands on whole pixels: i + margin when nothing zooms.
        column(colX)[i] = float(i + margin - prepared.area.left() - scale * recipe.lensZoom * (x - cx));
    }

    // Deeper inside than every edge term, the table and the corner reach,
    // with a point to spare for rounding, a pixel is fully covered, unbent
    // and lit by the row's lift alone: those spans are filled, not shaded.
    const int lastEntry = table->size - 2;
    const bool flatInside = table->rim[lastEntry] == 0 && table->fall[lastEntry] == 0 && table->bump[lastEntry] == 0
        && table->band[lastEntry] == 0;
    const double flatDepth = std::max({ bevel, double(table->origin) + lastEntry * double(LiquidEdgeTable::step), corner,
                                        0.5 / scale }) + 1;
    // Columns whose centre lies that deep from the left and right edges.
    const int flatFirst = std::clamp(int(std::ceil(flatDepth * scale - 0.5)), 0, pw);
    const int flatEnd = std::clamp(int(std::floor((w - flatDepth) * scale - 0.5)) + 1, flatFirst, pw);

    // Lines are found from the bits taken here: scanLine() may touch the
    // image's shared state, which the bands must not do at once.
    uchar* const bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    // Each band of rows has its own per-row scratch.
    RgbaFilters::inBands(bands, ph, [&](int firstRow, int endRow) {
        enum Scratch { coverage, high, low, shift, gx, gy, red, green, blue, rows };
        KeptBuffer scratch(size_t(rows) * pw * sizeof(float));
        const auto row = [&](Scratch which) { return scratch.as<float>() + size_t(which) * pw; };
        if (!sampled)
            for (Scratch channel : { red, green, blue })
                std::fill(row(channel), row(channel) + pw, 0.f);
        const auto shadeSpan = [&](int from, int to, float qy, float ny, float lift) {
            if (to > from)
                shadeRow(k, to - from, column(colQ) + from, column(colN) + from, qy, ny, lift, row(coverage) + from,
                         row(high) + from, row(low) + from, row(shift) + from, row(gx) + from, row(gy) + from);
        };

        bool flatFilled = false; // the flat span's constant rows hold their values
        for (int j = firstRow; j < endRow; ++j) {
            const double y = (j + 0.5) / scale;
            const double ay = std::abs(y - cy);
            const double ey = std::clamp(cy - ay, 0.5, kFarthest);
            const double lift = (params.focused ? 0.05 : 0.0) + recipe.topLift * (1 - y / h);
            const float qy = float(ay - (cy - corner)), ny = float((y < cy ? -1.0 : 1.0) / (ey * ey * ey));
            if (flatInside && cy - ay >= flatDepth && flatEnd > flatFirst) {
                shadeSpan(0, flatFirst, qy, ny, float(lift));
                // Only the highlight changes from one flat row to the next.
                if (!flatFilled) {
                    std::fill(row(coverage) + flatFirst, row(coverage) + flatEnd, 1.f);
                    for (Scratch zero : { low, shift, gx, gy })
                        std::fill(row(zero) + flatFirst, row(zero) + flatEnd, 0.f);
                    flatFilled = true;
                }
                std::fill(row(high) + flatFirst, row(high) + flatEnd, atMost(float(lift), 1.f));
                shadeSpan(flatEnd, pw, qy, ny, float(lift));
            } else {
                shadeSpan(0, pw, qy, ny, float(lift));
                flatFilled = false;
            }
            if (sampled) {
                const float rowY = float(j + margin - prepared.area.top() - scale * recipe.lensZoom * (y - cy));
                // The unbent middle of the row: one span, as the slab is convex.
                int from = pw, to = pw;
                if (recipe.lensZoom == 0) {
                    const float* bent = row(shift);
                    from = findZero(bent, 0, pw, true);
                    to = findZero(bent, from, pw, false);
                    straightRow(sampler, from, to, column(colX), rowY, row(red), row(green), row(blue));
                }
                for (int channel = 0; channel < 3; ++channel) {
                    float* c = row(Scratch(red + channel));
                    sampleRow(sampler, channel, from, column(colX), rowY, row(gx), row(gy), c);
                    sampleRow(sampler, channel, pw - to, column(colX) + to, rowY, row(gx) + to, row(gy) + to, c + to);
                }
            }
            composeRow(body, pw, row(coverage), row(high), row(low), row(shift), row(red), row(green), row(blue),
                       bits + j * bytesPerLine);
        }
    });
    return out;
}

} // namespace qv
