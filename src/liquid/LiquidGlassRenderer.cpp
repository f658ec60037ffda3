#include "liquid/LiquidGlassRenderer.h"

#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidRecipe.h"
#include "liquid/RgbaFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

// Bilinear read of one channel of a premultiplied RGBA8 bitmap, 0...1.
inline double sampleChannel(const uint8_t* bits, int m, int o, double sx, double sy, int channel)
{
    const float fxs = float(std::clamp(sx, 0.0, double(m - 1)));
    const float fys = float(std::clamp(sy, 0.0, double(o - 1)));
    const int x0 = int(fxs), y0 = int(fys);
    const int dx = x0 + 1 < m ? 4 : 0;
    const size_t dy = y0 + 1 < o ? size_t(m) * 4 : 0;
    const float fx = fxs - float(x0), fy = fys - float(y0);
    const uint8_t* p = bits + (size_t(y0) * m + x0) * 4 + channel;
    const float top = float(p[0]) + fx * float(int(p[dx]) - int(p[0]));
    const float bottom = float(p[dy]) + fx * float(int(p[dy + dx]) - int(p[dy]));
    return double(top + fy * (bottom - top)) * (1.0 / 255);
}

inline uint8_t toByte(double v)
{
    v *= 255;
    return uint8_t(v <= 0 ? 0 : (v >= 255 ? 255 : v));
}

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

// A smooth function on [0, range] read by linear interpolation: the pow and
// exp terms of the shading without a libm call per pixel.
class CurveTable {
public:
    template <typename F>
    CurveTable(double range, F f)
        : m_scale(kSteps / range)
    {
        for (int k = 0; k <= kSteps; ++k)
            m_values[k] = f(k / m_scale);
        m_values[kSteps + 1] = m_values[kSteps];
    }
    double operator()(double v) const
    {
        const double t = std::clamp(v * m_scale, 0.0, double(kSteps));
        const int k = int(t);
        return m_values[k] + (t - k) * (m_values[k + 1] - m_values[k]);
    }

private:
    static constexpr int kSteps = 2048;
    double m_scale;
    double m_values[kSteps + 2];
};

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

QImage transparentPixel()
{
    QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage LiquidGlassRenderer::render(const QImage& backdrop, const QRectF& source,
                                   const LiquidGlassParams& params,
                                   const std::optional<LiquidRecipe>& given)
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
    std::vector<uint8_t> prepared;
    bool sampled = false;
    if (present && paddedFits) {
        const double dx = marginPt * source.width() / w;
        const double dy = marginPt * source.height() / h;
        const QRectF widened = source.adjusted(-dx, -dy, dx, dy);
        const bool scaled = std::abs(m / widened.width() - 1) > 0.002
            || std::abs(o / widened.height() - 1) > 0.002;
        RgbaFilters::cropResample(backdrop, widened, scaled, m, o, prepared);
        const QRect reads = sampledRegion(params.size, scale, margin, recipe, m, o);
        if (scale * blurRadius > 0.3)
            RgbaFilters::blurSaturate(prepared, m, o, 0.5 * scale * blurRadius, recipe.saturationBoost, reads);
        else
            RgbaFilters::saturate(prepared, m, o, recipe.saturationBoost, reads);
        sampled = prepared.size() == size_t(m) * o * 4;
    }
    // A backdrop that cannot be prepared would leave a body of opacity 0 under
    // the writing: draw the standard bare glass instead.
    if (present && !sampled && !given)
        recipe = LiquidRecipe::standard(effective, false);

    recipe.rimWidth = std::max(recipe.rimWidth, 0.1);
    recipe.depthFalloff = std::max(recipe.depthFalloff, 0.1);

    QImage out(pw, ph, QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return {};
    out.fill(0);

    const double cx = w / 2, cy = h / 2;
    const double shorter = std::min(w, h);
    const double corner = std::isfinite(params.cornerRadius) ? std::clamp(params.cornerRadius, 0.0, shorter / 2) : 0.0;
    const double bevel = std::clamp(0.32 * shorter, 18.0, 46.0);
    const double L = params.lightGlass ? 1.0 : 0.0;
    const bool seeThrough = params.optics == LiquidOptics::seeThrough;
    const double T = std::max(recipe.tintAmount, 0.02);
    const double bends[3] = { recipe.redBend, 1.0, recipe.blueBend };
    const double keep = 1 - recipe.lensZoom;
    const uint8_t* bits = sampled ? prepared.data() : nullptr;
    const double inv255 = 1.0 / 255;
    const double invBevel = 1 / bevel, invRim = 1 / recipe.rimWidth, invFalloff = 1 / recipe.depthFalloff;
    // The inner band's bell curve is below byte resolution beyond this distance.
    const double bandReach = 1.9 * std::sqrt(40.0);
    // Deeper than this every edge term is zero: no bend, rim, sheen, shade or band.
    const double interiorDepth = std::max({ bevel, recipe.rimWidth, recipe.depthFalloff,
                                            recipe.innerBand > 0 ? recipe.rimWidth + 1.3 + bandReach : 0.0 });

    const CurveTable falloffCurve(1.0, [&](double b) { return std::pow(b, recipe.falloffPower); });
    const CurveTable facingCurve(1.0, [](double n) { return std::pow(n, 2.2); });
    const CurveTable bandCurve(40.0, [](double tt) { return std::exp(-tt); });

    // Per-column terms, computed once.
    std::vector<double> colX(pw), colQ(pw), colN(pw);
    for (int i = 0; i < pw; ++i) {
        const double x = (i + 0.5) / scale;
        const double ax = std::abs(x - cx);
        const double ex = std::max(cx - ax, 0.5);
        colX[i] = x;
        colQ[i] = ax - (cx - corner);
        colN[i] = (x < cx ? -1.0 : 1.0) / (ex * ex * ex);
    }

    for (int j = 0; j < ph; ++j) {
        const double y = (j + 0.5) / scale;
        const double ay = std::abs(y - cy);
        const double qy = ay - (cy - corner);
        const double oy = std::max(qy, 0.0);
        const double ey = std::max(cy - ay, 0.5);
        const double nyRaw = (y < cy ? -1.0 : 1.0) / (ey * ey * ey);
        const double lift = (params.focused ? 0.05 : 0.0) + recipe.topLift * (1 - y / h);
        const double by = cy + keep * (y - cy);
        const int straightRow = j + margin;
        uint8_t* line = out.scanLine(j);

        for (int i = 0; i < pw; ++i) {
            const double qx = colQ[i];
            const double ox = std::max(qx, 0.0);
            const double outside = ox > 0 && oy > 0 ? std::sqrt(ox * ox + oy * oy) : ox + oy;
            const double d = std::min(std::max(qx, qy), 0.0) + outside - corner;
            double coverage = 0.5 - scale * d;
            if (coverage <= 0)
                continue;
            coverage = std::min(coverage, 1.0);
            const double depth = -d;
            const double x = colX[i];
            uint8_t* px = line + 4 * i;

            if (depth >= interiorDepth) {
                // Flat middle of the slab: straight through, only lift and tint.
                double c[3];
                double f;
                if (bits) {
                    if (keep == 1) {
                        const uint8_t* p = bits + (size_t(straightRow) * m + size_t(i + margin)) * 4;
                        c[0] = p[0] * inv255;
                        c[1] = p[1] * inv255;
                        c[2] = p[2] * inv255;
                    } else {
                        const double sx = scale * (cx + keep * (x - cx)) + margin - 0.5;
                        const double sy = scale * by + margin - 0.5;
                        for (int k = 0; k < 3; ++k)
                            c[k] = sampleChannel(bits, m, o, sx, sy, k);
                    }
                    for (double& ch : c)
                        ch += recipe.tintAmount * (L - ch);
                    f = 1;
                    if (seeThrough) {
                        f = T;
                        c[0] = c[1] = c[2] = L;
                    }
                } else {
                    c[0] = c[1] = c[2] = L;
                    f = recipe.bareOpacity;
                }
                const double H = std::min(1.0, lift);
                const double body = f * (1 - H);
                px[0] = toByte(coverage * (H + c[0] * body));
                px[1] = toByte(coverage * (H + c[1] * body));
                px[2] = toByte(coverage * (H + c[2] * body));
                px[3] = toByte(coverage * (H + f * (1 - H)));
                continue;
            }

            const double s = depth * invBevel;
            double profile;
            if (s <= 0) {
                profile = 1;
            } else if (s >= 1) {
                profile = 0;
            } else {
                const double u = 1 - s, u2 = u * u;
                profile = 0.55 * (1 - double(std::sqrt(std::sqrt(float(1 - u2 * u2))))) + 0.45 * u2;
            }

            const double nxRaw = colN[i];
            const double invLen = 1 / double(std::sqrt(float(nxRaw * nxRaw + nyRaw * nyRaw)));
            const double nx = nxRaw * invLen, ny = nyRaw * invLen;
            const double disp = 1.35 * bevel * profile;

            double c[3];
            double f;
            if (bits) {
                const double bx = cx + keep * (x - cx);
                for (int k = 0; k < 3; ++k) {
                    const double sx = scale * (bx - bends[k] * nx * disp) + margin - 0.5;
                    const double sy = scale * (by - bends[k] * ny * disp) + margin - 0.5;
                    c[k] = sampleChannel(bits, m, o, sx, sy, k);
                }
                for (double& ch : c)
                    ch += recipe.tintAmount * (L - ch);
                f = 1;
                if (seeThrough) {
                    double a = std::clamp((disp - 0.3) / 5.7, 0.0, 1.0);
                    a = a * a * (3 - 2 * a);
                    f = a + T * (1 - a);
                    for (double& ch : c)
                        ch = (T * L * (1 - a) + a * ch) / f;
                }
            } else {
                c[0] = c[1] = c[2] = L;
                f = recipe.bareOpacity;
            }

            // Light from the upper left.
            const double N = -0.55 * nx - 0.835 * ny;
            const double G = std::max(0.0, 1 + d * invRim);
            const double E = G * G * (3 - 2 * G);
            const double base = std::max(0.0, 1 + d * invFalloff);
            // Pixel centres just outside the outline have base above 1: off the table.
            const double O = base <= 0 ? 0.0 : (base <= 1 ? falloffCurve(base) : std::pow(base, recipe.falloffPower));
            const double bump = 4 * base * (1 - base);
            const double lit = std::max(N, 0.0), unlit = std::max(-N, 0.0);
            double band = 0;
            if (recipe.innerBand > 0) {
                const double t = (depth - recipe.rimWidth - 1.3) / 1.9;
                if (t * t < 40)
                    band = recipe.innerBand * bandCurve(t * t) * (0.4 * unlit + 0.6);
            }
            const double rim = E > 0 ? (N > 0 ? 1.0 : recipe.rimAwayFactor) * E
                    * (recipe.rimLight + recipe.rimGain * facingCurve(std::abs(N)))
                                     : 0.0;
            const double glint = unlit > 0 && bump > 0 ? recipe.backGlint * bump * bump * unlit * std::sqrt(unlit) : 0.0;
            const double H = std::min(1.0, lift + rim + (recipe.bevelSheen * profile + recipe.sheen * O) * lit + glint);
            const double S = std::min(1.0, (recipe.bevelShade * profile + recipe.shade * O) * unlit + band);

            const double body = f * (1 - S) * (1 - H);
            px[0] = toByte(coverage * (H + c[0] * body));
            px[1] = toByte(coverage * (H + c[1] * body));
            px[2] = toByte(coverage * (H + c[2] * body));
            px[3] = toByte(coverage * (H + (S + f * (1 - S)) * (1 - H)));
        }
    }
    return out;
}

} // namespace qv
