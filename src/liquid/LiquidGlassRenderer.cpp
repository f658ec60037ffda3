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
    sx = std::clamp(sx, 0.0, double(m - 1));
    sy = std::clamp(sy, 0.0, double(o - 1));
    const int x0 = int(sx), y0 = int(sy);
    const int x1 = std::min(x0 + 1, m - 1), y1 = std::min(y0 + 1, o - 1);
    const double fx = sx - x0, fy = sy - y0;
    const uint8_t* r0 = bits + size_t(y0) * m * 4 + channel;
    const uint8_t* r1 = bits + size_t(y1) * m * 4 + channel;
    const double top = r0[x0 * 4] + fx * (r0[x1 * 4] - r0[x0 * 4]);
    const double bottom = r1[x0 * 4] + fx * (r1[x1 * 4] - r1[x0 * 4]);
    return (top + fy * (bottom - top)) * (1.0 / 255);
}

inline uint8_t toByte(double v)
{
    v *= 255;
    return uint8_t(v <= 0 ? 0 : (v >= 255 ? 255 : v));
}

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
        if (scale * blurRadius > 0.3)
            RgbaFilters::blurSaturate(prepared, m, o, 0.5 * scale * blurRadius, recipe.saturationBoost);
        else
            RgbaFilters::saturate(prepared, m, o, recipe.saturationBoost);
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

    for (int j = 0; j < ph; ++j) {
        const double y = (j + 0.5) / scale;
        const double ay = std::abs(y - cy);
        const double qy = ay - (cy - corner);
        const double ey = std::max(cy - ay, 0.5);
        const double nyRaw = (y < cy ? -1.0 : 1.0) / (ey * ey * ey);
        const double lift = (params.focused ? 0.05 : 0.0) + recipe.topLift * (1 - y / h);
        uint8_t* line = out.scanLine(j);

        for (int i = 0; i < pw; ++i) {
            const double x = (i + 0.5) / scale;
            const double ax = std::abs(x - cx);
            const double qx = ax - (cx - corner);
            const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
            const double d = std::min(std::max(qx, qy), 0.0) + std::sqrt(ox * ox + oy * oy) - corner;
            double coverage = 0.5 - scale * d;
            if (coverage <= 0)
                continue;
            coverage = std::min(coverage, 1.0);

            const double depth = -d;
            const double s = depth / bevel;
            double profile;
            if (s <= 0) {
                profile = 1;
            } else if (s >= 1) {
                profile = 0;
            } else {
                const double u = 1 - s, u2 = u * u;
                profile = 0.55 * (1 - std::sqrt(std::sqrt(1 - u2 * u2))) + 0.45 * u2;
            }

            const double ex = std::max(cx - ax, 0.5);
            const double nxRaw = (x < cx ? -1.0 : 1.0) / (ex * ex * ex);
            const double len = std::sqrt(nxRaw * nxRaw + nyRaw * nyRaw);
            const double nx = nxRaw / len, ny = nyRaw / len;
            const double disp = 1.35 * bevel * profile;

            double c[3];
            double f;
            if (bits) {
                const double bx = cx + keep * (x - cx), by = cy + keep * (y - cy);
                if (disp == 0) {
                    const double sx = scale * bx + margin - 0.5, sy = scale * by + margin - 0.5;
                    if (sx == std::floor(sx) && sy == std::floor(sy) && sx >= 0 && sy >= 0 && sx < m && sy < o) {
                        const uint8_t* p = bits + (size_t(sy) * m + size_t(sx)) * 4;
                        c[0] = p[0] * inv255;
                        c[1] = p[1] * inv255;
                        c[2] = p[2] * inv255;
                    } else {
                        for (int k = 0; k < 3; ++k)
                            c[k] = sampleChannel(bits, m, o, sx, sy, k);
                    }
                } else {
                    for (int k = 0; k < 3; ++k) {
                        const double sx = scale * (bx - bends[k] * nx * disp) + margin - 0.5;
                        const double sy = scale * (by - bends[k] * ny * disp) + margin - 0.5;
                        c[k] = sampleChannel(bits, m, o, sx, sy, k);
                    }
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
            const double G = std::max(0.0, 1 + d / recipe.rimWidth);
            const double E = G * G * (3 - 2 * G);
            const double base = std::max(0.0, 1 + d / recipe.depthFalloff);
            const double O = base > 0 ? std::pow(base, recipe.falloffPower) : 0.0;
            const double bump = 4 * base * (1 - base);
            const double lit = std::max(N, 0.0), unlit = std::max(-N, 0.0);
            double band = 0;
            if (recipe.innerBand > 0) {
                const double t = (depth - recipe.rimWidth - 1.3) / 1.9;
                if (t * t < 40)
                    band = recipe.innerBand * std::exp(-t * t) * (0.4 * unlit + 0.6);
            }
            const double rim = E > 0 ? (N > 0 ? 1.0 : recipe.rimAwayFactor) * E
                    * (recipe.rimLight + recipe.rimGain * std::pow(std::abs(N), 2.2))
                                     : 0.0;
            const double glint = unlit > 0 && bump > 0 ? recipe.backGlint * bump * bump * unlit * std::sqrt(unlit) : 0.0;
            const double H = std::min(1.0, lift + rim + (recipe.bevelSheen * profile + recipe.sheen * O) * lit + glint);
            const double S = std::min(1.0, (recipe.bevelShade * profile + recipe.shade * O) * unlit + band);

            const double body = f * (1 - S) * (1 - H);
            uint8_t* px = line + 4 * i;
            px[0] = toByte(coverage * (H + c[0] * body));
            px[1] = toByte(coverage * (H + c[1] * body));
            px[2] = toByte(coverage * (H + c[2] * body));
            px[3] = toByte(coverage * (H + (S + f * (1 - S)) * (1 - H)));
        }
    }
    return out;
}

} // namespace qv
