#include "liquid/LiquidGlassParams.h"
#include "liquid/LiquidGlassRenderer.h"
#include "liquid/LiquidRecipe.h"
#include "liquid/RgbaFilters.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <limits>
#include <thread>

using namespace qv;

namespace {

LiquidGlassParams params(double w, double h, double scale = 1, double frost = 0, double corner = 18)
{
    LiquidGlassParams p;
    p.size = QSizeF(w, h);
    p.scale = scale;
    p.frost = frost;
    p.cornerRadius = corner;
    return p;
}

// A recipe whose only visible term is the body: light glass at full opacity.
LiquidRecipe flatRecipe()
{
    LiquidRecipe r;
    r.tintAmount = 0;
    r.bareOpacity = 1;
    r.rimLight = r.rimGain = r.innerBand = r.sheen = r.shade = r.backGlint = 0;
    return r;
}

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

// Left half one colour, right half another; in a format the renderer converts.
QImage split(int w, int h, QColor left, QColor right)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixelColor(x, y, right);
    return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
int alphaByte(const QImage& image, int x, int y) { return image.constScanLine(y)[4 * x + 3]; }

} // namespace

TEST(LiquidGlassRenderer, OutputHasTheTilePixelSize)
{
    const QImage image = LiquidGlassRenderer::render({}, {}, params(96, 48, 2));
    EXPECT_EQ(image.size(), QSize(192, 96));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    // Half away from zero: 10.5 points at scale 1 is 11 pixels.
    EXPECT_EQ(LiquidGlassRenderer::render({}, {}, params(10.5, 10)).width(), 11);
}

TEST(LiquidGlassRenderer, CoverageIsHalfOnTheOutlineAndZeroOutside)
{
    // 10.5 points wide: the last pixel centre (10.5) lies exactly on the right edge.
    const QImage image = LiquidGlassRenderer::render({}, {}, params(10.5, 10, 1, 0, 0), flatRecipe());
    ASSERT_EQ(image.width(), 11);
    EXPECT_EQ(alphaByte(image, 5, 5), 255);
    EXPECT_EQ(alphaByte(image, 10, 5), 127); // coverage 0.5, truncated

    // A circle: the corner pixels lie well outside the outline.
    const QImage circle = LiquidGlassRenderer::render({}, {}, params(40, 40, 1, 0, 20), flatRecipe());
    for (const QPoint corner : { QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39), QPoint(3, 3) })
        EXPECT_EQ(circle.pixel(corner), 0u) << corner.x() << "," << corner.y();
    EXPECT_EQ(alphaByte(circle, 20, 20), 255);
}

TEST(LiquidGlassRenderer, CornerRadiusIsLimitedToHalfTheShorterSide)
{
    const QImage pill = LiquidGlassRenderer::render({}, {}, params(60, 20, 2, 0.5, 10));
    const QImage larger = LiquidGlassRenderer::render({}, {}, params(60, 20, 2, 0.5, 500));
    EXPECT_EQ(pill, larger);
    EXPECT_NE(pill, LiquidGlassRenderer::render({}, {}, params(60, 20, 2, 0.5, 4)));
}

TEST(LiquidGlassRenderer, TinyTileStillYieldsOnePixel)
{
    const QImage image = LiquidGlassRenderer::render({}, {}, params(0.2, 0.3, 1));
    EXPECT_EQ(image.size(), QSize(1, 1));
}

TEST(LiquidGlassRenderer, OutputAboveTheCapGivesNothing)
{
    // 10000 x 4000 = 40,000,000 pixels, one above the cap.
    EXPECT_TRUE(LiquidGlassRenderer::render({}, {}, params(10000, 4000, 1)).isNull());
    EXPECT_TRUE(LiquidGlassRenderer::render({}, {}, params(5000, 2000, 2)).isNull());
    EXPECT_TRUE(LiquidGlassRenderer::render({}, {}, params(1e300, 1e300, 1)).isNull());
}

TEST(LiquidGlassRenderer, BadGeometryGivesAnEmptyPixelNotACrash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double w, h, scale;
    } cases[] = { { 0, 10, 1 }, { -5, 10, 1 }, { nan, 10, 1 }, { 10, inf, 1 }, { 10, 10, 0 }, { 10, 10, -2 }, { 10, 10, nan } };
    const QImage backdrop = solid(64, 64, Qt::red);
    for (const auto& c : cases) {
        const QImage image = LiquidGlassRenderer::render(backdrop, QRectF(0, 0, 10, 10), params(c.w, c.h, c.scale));
        ASSERT_EQ(image.size(), QSize(1, 1)) << c.w << " " << c.h << " " << c.scale;
        EXPECT_EQ(image.pixel(0, 0), 0u);
    }
}

TEST(LiquidGlassRenderer, BadFrostOrCornerRendersAsClearGlass)
{
    const QImage backdrop = solid(64, 64, QColor(40, 120, 200));
    const QImage clear = LiquidGlassRenderer::render(backdrop, QRectF(0, 0, 40, 40), params(40, 40, 1, 0, 0));
    for (double frost : { std::numeric_limits<double>::quiet_NaN(), -3.0, -std::numeric_limits<double>::infinity() })
        EXPECT_EQ(LiquidGlassRenderer::render(backdrop, QRectF(0, 0, 40, 40), params(40, 40, 1, frost, 0)), clear) << frost;
    EXPECT_EQ(LiquidGlassRenderer::render(backdrop, QRectF(0, 0, 40, 40),
                                          params(40, 40, 1, 0, std::numeric_limits<double>::quiet_NaN())),
              clear);
}

TEST(LiquidGlassRenderer, SourceWithoutAreaDrawsBareGlass)
{
    const QImage backdrop = solid(200, 200, QColor(200, 30, 30));
    for (bool light : { true, false }) {
        LiquidGlassParams p = params(80, 60, 2, 0.5);
        p.lightGlass = light;
        const QImage bare = LiquidGlassRenderer::render({}, {}, p);
        EXPECT_EQ(LiquidGlassRenderer::render(backdrop, QRectF(10, 10, 0, 60), p), bare);
        EXPECT_EQ(LiquidGlassRenderer::render(backdrop, QRectF(10, 10, 80, -1), p), bare);
        EXPECT_NE(LiquidGlassRenderer::render(backdrop, QRectF(10, 10, 80, 60), p), bare);
        // Bare glass is tinted toward white (light) or black (dark) at the body opacity.
        const QColor middle = at(bare, 80, 60);
        EXPECT_EQ(middle.red(), light ? 255 : 0);
    }
}

TEST(LiquidGlassRenderer, ClearGlassShowsTheBackdropInTheMiddle)
{
    // Deep inside the slab nothing bends, so clear light glass shows the picture
    // as it is (grey keeps its value under the saturation boost).
    const QImage backdrop = solid(300, 300, QColor(128, 128, 128));
    LiquidGlassParams p = params(200, 200, 1, 0);
    QImage image = LiquidGlassRenderer::render(backdrop, QRectF(50, 50, 200, 200), p);
    EXPECT_EQ(at(image, 100, 100), QColor(128, 128, 128));

    // Dark glass at frost 0 is tinted 13 % toward black.
    p.lightGlass = false;
    image = LiquidGlassRenderer::render(backdrop, QRectF(50, 50, 200, 200), p);
    EXPECT_EQ(at(image, 100, 100).red(), int(255 * (128 / 255.0 * 0.87)));

    // Focus lifts every covered pixel by 5 % white.
    p.lightGlass = true;
    p.focused = true;
    image = LiquidGlassRenderer::render(backdrop, QRectF(50, 50, 200, 200), p);
    EXPECT_EQ(at(image, 100, 100).red(), int(255 * (0.05 + 128 / 255.0 * 0.95)));
}

TEST(LiquidGlassRenderer, RimBendsThePictureFromFartherInside)
{
    // Near the left rim each pixel shows the picture from farther right. The
    // picture is black up to 20 points into the tile and white beyond.
    QImage backdrop = solid(400, 100, Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 170; ++x)
            backdrop.setPixelColor(x, y, Qt::black);
    const QImage image = LiquidGlassRenderer::render(backdrop, QRectF(150, 0, 100, 100), params(100, 100, 1, 0, 0));
    EXPECT_GT(at(image, 5, 50).green(), 200); // would be black without bending
    EXPECT_GT(at(image, 50, 50).green(), 250);
    // Vertically centred on the left edge the bend is purely horizontal:
    // rows above and below the middle mirror each other.
    EXPECT_NEAR(at(image, 5, 40).green(), at(image, 5, 59).green(), 3);
}

TEST(LiquidGlassRenderer, SourceOutsideThePictureRepeatsItsEdge)
{
    const QImage backdrop = split(200, 200, QColor(0, 200, 0), QColor(0, 0, 200));
    const QImage left = LiquidGlassRenderer::render(backdrop, QRectF(-900, 40, 100, 100), params(100, 100, 1, 1));
    const QImage right = LiquidGlassRenderer::render(backdrop, QRectF(5000, 40, 100, 100), params(100, 100, 1, 1));
    EXPECT_GT(at(left, 50, 50).green(), 150);
    EXPECT_LT(at(left, 50, 50).blue(), 60);
    EXPECT_GT(at(right, 50, 50).blue(), 150);
    EXPECT_LT(at(right, 50, 50).green(), 60);
}

TEST(LiquidGlassRenderer, FrostBlursAndScalesWithTheSource)
{
    // A vertical black/white edge under the slab's middle: frost softens it.
    const QImage backdrop = split(800, 400, Qt::black, Qt::white);
    const QRectF source(300, 100, 200, 200);
    const QImage sharp = LiquidGlassRenderer::render(backdrop, source, params(200, 200, 1, 0));
    const QImage soft = LiquidGlassRenderer::render(backdrop, source, params(200, 200, 1, 1));
    EXPECT_LT(at(sharp, 95, 100).red(), 5);
    EXPECT_GT(at(soft, 95, 100).red(), 40);
    // The same picture read at half its resolution (Lanczos) gives the same edge position.
    const QImage half = LiquidGlassRenderer::render(backdrop, source, params(100, 100, 0.5 * 2, 0));
    EXPECT_LT(at(half, 40, 50).red(), 60);
    EXPECT_GT(at(half, 60, 50).red(), 200);
    const QImage doubled = LiquidGlassRenderer::render(backdrop, source, params(100, 100, 4, 0));
    ASSERT_EQ(doubled.width(), 400);
    EXPECT_LT(at(doubled, 190, 200).red(), 30);
    EXPECT_GT(at(doubled, 210, 200).red(), 220);
}

TEST(LiquidGlassRenderer, StandardRecipeTable)
{
    LiquidGlassParams p = params(204, 204, 2, 0);
    const LiquidRecipe lightBackdrop = LiquidRecipe::standard(p, true);
    EXPECT_DOUBLE_EQ(lightBackdrop.tintAmount, 0);
    EXPECT_DOUBLE_EQ(lightBackdrop.bareOpacity, 0);
    EXPECT_DOUBLE_EQ(lightBackdrop.depthFalloff, 0.09 * 204 > 16 ? 16 : 0.09 * 204);
    p.lightGlass = false;
    p.frost = 1;
    p.optics = LiquidOptics::seeThrough;
    const LiquidRecipe darkBare = LiquidRecipe::standard(p, false);
    EXPECT_DOUBLE_EQ(darkBare.tintAmount, 0.43);
    EXPECT_DOUBLE_EQ(darkBare.bareOpacity, 0.54);
    EXPECT_DOUBLE_EQ(darkBare.blueBend, 1.06);
    EXPECT_DOUBLE_EQ(darkBare.innerBand, 0.16);
    p.size = QSizeF(50, 300);
    EXPECT_DOUBLE_EQ(LiquidRecipe::standard(p, true).depthFalloff, 10);
}

namespace {

// Shading of one pixel written plainly from the definition, to check the
// renderer's tables and shortcuts. `prepared` is the padded backdrop (null
// for bare glass), read with bilinear weights per channel.
std::array<int, 4> referencePixel(const LiquidGlassParams& p, LiquidRecipe rc, int i, int j,
                                  const QImage* prepared = nullptr, int margin = 0)
{
    const double w = p.size.width(), h = p.size.height(), scale = p.scale;
    rc.rimWidth = std::max(rc.rimWidth, 0.1);
    rc.depthFalloff = std::max(rc.depthFalloff, 0.1);
    const double cx = w / 2, cy = h / 2, r = std::min(p.cornerRadius, std::min(w, h) / 2);
    const double b = std::clamp(0.32 * std::min(w, h), 18.0, 46.0);
    const double x = (i + 0.5) / scale, y = (j + 0.5) / scale;
    const double qx = std::abs(x - cx) - (cx - r), qy = std::abs(y - cy) - (cy - r);
    const double d = std::min(std::max(qx, qy), 0.0) + std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - r;
    double coverage = 0.5 - scale * d;
    if (coverage <= 0)
        return { 0, 0, 0, 0 };
    coverage = std::min(coverage, 1.0);
    const double depth = -d, s = depth / b;
    const double u = 1 - s;
    const double profile = s <= 0 ? 1 : (s >= 1 ? 0 : 0.55 * (1 - std::pow(1 - std::pow(u, 4), 0.25)) + 0.45 * u * u);
    const double ex = std::max(cx - std::abs(x - cx), 0.5), ey = std::max(cy - std::abs(y - cy), 0.5);
    double nx = (x < cx ? -1 : 1) / std::pow(ex, 3), ny = (y < cy ? -1 : 1) / std::pow(ey, 3);
    const double len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    const double L = p.lightGlass ? 1 : 0;
    double f = rc.bareOpacity;
    double c[3] = { L, L, L };
    if (prepared) {
        const int m = prepared->width(), o = prepared->height();
        const double disp = 1.35 * b * profile;
        const double bends[3] = { rc.redBend, 1, rc.blueBend };
        for (int k = 0; k < 3; ++k) {
            const double sx = std::clamp(scale * (cx + (1 - rc.lensZoom) * (x - cx) - bends[k] * nx * disp) + margin - 0.5, 0.0, m - 1.0);
            const double sy = std::clamp(scale * (cy + (1 - rc.lensZoom) * (y - cy) - bends[k] * ny * disp) + margin - 0.5, 0.0, o - 1.0);
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const int x1 = std::min(x0 + 1, m - 1), y1 = std::min(y0 + 1, o - 1);
            const double fx = sx - x0, fy = sy - y0;
            const auto at = [&](int px, int py) { return double(prepared->constScanLine(py)[4 * px + k]); };
            const double v = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
            c[k] = v / 255 + rc.tintAmount * (L - v / 255);
        }
        f = 1;
    }
    const double N = -0.55 * nx - 0.835 * ny;
    const double G = std::max(0.0, 1 + d / rc.rimWidth), E = G * G * (3 - 2 * G);
    const double base = std::max(0.0, 1 + d / rc.depthFalloff), O = std::pow(base, rc.falloffPower);
    const double bump = 4 * base * (1 - base);
    const double lit = std::max(N, 0.0), unlit = std::max(-N, 0.0);
    const double band = rc.innerBand > 0
        ? rc.innerBand * std::exp(-std::pow((depth - rc.rimWidth - 1.3) / 1.9, 2)) * (0.4 * unlit + 0.6)
        : 0;
    const double lift = (p.focused ? 0.05 : 0) + rc.topLift * (1 - y / h);
    const double H = std::min(1.0, lift + (N > 0 ? 1 : rc.rimAwayFactor) * E * (rc.rimLight + rc.rimGain * std::pow(std::abs(N), 2.2))
                                   + (rc.bevelSheen * profile + rc.sheen * O) * lit + rc.backGlint * bump * bump * std::pow(unlit, 1.5));
    const double S = std::min(1.0, (rc.bevelShade * profile + rc.shade * O) * unlit + band);
    const auto byte = [](double v) { return int(std::clamp(v * 255, 0.0, 255.0)); };
    const auto channel = [&](int k) { return byte(coverage * (H + f * c[k] * (1 - S) * (1 - H))); };
    return { channel(0), channel(1), channel(2), byte(coverage * (H + (S + f * (1 - S)) * (1 - H))) };
}

} // namespace

TEST(LiquidGlassRenderer, BareShadingMatchesTheDefinition)
{
    // A small tile is all edge; a large one has a flat inside, filled rather than shaded.
    for (const QSizeF size : { QSizeF(40, 30), QSizeF(240, 150) })
    for (bool light : { true, false }) {
        for (bool focused : { false, true }) {
            LiquidGlassParams p = params(size.width(), size.height(), 2, 0.7, 9);
            p.lightGlass = light;
            p.focused = focused;
            const QImage image = LiquidGlassRenderer::render({}, {}, p);
            const LiquidRecipe recipe = LiquidRecipe::standard(p, false);
            int worst = 0;
            for (int j = 0; j < image.height(); ++j)
                for (int i = 0; i < image.width(); ++i) {
                    const auto want = referencePixel(p, recipe, i, j);
                    const uchar* got = image.constScanLine(j) + 4 * i;
                    for (int c = 0; c < 4; ++c)
                        worst = std::max(worst, std::abs(int(got[c]) - want[c]));
                }
            EXPECT_LE(worst, 1) << size.width() << " light " << light << " focused " << focused;
        }
    }
}

namespace {

// A colour pattern with sharp steps, so that blurring and resampling show.
QImage detailedPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixelColor(x, y, QColor((x * 5) % 256, (y * 7) % 256, (x * 3 + y * 2) % 256));
    return picture;
}

// Worst channel difference between a render and the definition over a prepared backdrop.
int worstAgainstDefinition(const QImage& image, const LiquidGlassParams& p, const QImage& prepared, int margin)
{
    const LiquidRecipe recipe = LiquidRecipe::standard(p, true);
    int worst = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const auto want = referencePixel(p, recipe, i, j, &prepared, margin);
            const uchar* got = image.constScanLine(j) + 4 * i;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(got[c]) - want[c]));
        }
    return worst;
}

} // namespace

TEST(LiquidGlassRenderer, RefractionMatchesTheDefinition)
{
    // A colour gradient under clear glass at 1 px per point: the padded
    // backdrop is the picture itself (2-point margin) under the saturation matrix.
    const QImage picture = detailedPicture(200, 150);
    const int margin = 2;
    const QRect source(70, 50, 60, 40);
    QImage prepared = picture.copy(source.adjusted(-margin, -margin, margin, margin));
    for (int y = 0; y < prepared.height(); ++y) {
        uchar* line = prepared.scanLine(y);
        for (int x = 0; x < prepared.width(); ++x) {
            uchar* px = line + 4 * x;
            const double lum = 0.2125 * px[0] + 0.7154 * px[1] + 0.0721 * px[2];
            for (int k = 0; k < 3; ++k)
                px[k] = uchar(std::clamp(lum + 1.05 * (px[k] - lum), 0.0, 255.0) + 0.5);
        }
    }
    for (bool light : { true, false }) {
        LiquidGlassParams p = params(60, 40, 1, 0, 12);
        p.lightGlass = light;
        const QImage image = LiquidGlassRenderer::render(picture, source, p);
        EXPECT_LE(worstAgainstDefinition(image, p, prepared, margin), 2) << "light " << light;
    }
}

TEST(LiquidGlassRenderer, FrostOnASmallerBackdropLooksAsIfTheEnlargedPictureWereBlurred)
{
    // Frosted glass at twice the backdrop's resolution: from some frost on the
    // renderer blurs the backdrop before enlarging it, which must look like
    // enlarging first and blurring the enlarged picture, as the definition
    // reads. The pattern's sharp steps are the hardest case for it.
    const QImage picture = detailedPicture(300, 240);
    const QRect source(90, 70, 60, 40);
    for (const double frost : { 0.1, 0.4, 0.5, 0.8, 1.0 }) {
        for (bool light : { true, false }) {
            LiquidGlassParams p = params(60, 40, 2, frost, 12);
            p.lightGlass = light;
            const double marginPt = std::ceil(2.5 * 7 * frost + 2);
            const int margin = int(2 * marginPt);
            const int m = 120 + 2 * margin, o = 80 + 2 * margin;
            RgbaBuffer enlarged;
            RgbaFilters::cropResample(picture, QRectF(source).adjusted(-marginPt, -marginPt, marginPt, marginPt), true,
                                      m, o, enlarged);
            RgbaFilters::blurSaturate(enlarged, m, o, 0.5 * 2 * 7 * frost, 1.05, QRect(0, 0, m, o));
            const QImage prepared = QImage(enlarged.data(), m, o, m * 4, QImage::Format_RGBA8888_Premultiplied).copy();
            const QImage image = LiquidGlassRenderer::render(picture, source, p);
            EXPECT_LE(worstAgainstDefinition(image, p, prepared, margin), 3) << "frost " << frost << " light " << light;
        }
    }
}

TEST(LiquidGlassRenderer, RowsSharedBetweenThreadsGiveTheSamePixels)
{
    // Each path of the backdrop's preparation: clear, frosted at the
    // picture's resolution, and frosted while enlarged; and bare glass.
    const QImage picture = detailedPicture(700, 500);
    struct Case {
        double w, h, scale, frost;
        QRectF source;
    } cases[] = {
        { 300, 200, 2, 0, QRectF(40.5, 30.25, 300, 200) },
        { 240, 160, 2, 1, QRectF(20, 20, 480, 320) },
        { 330, 230, 2, 1, QRectF(100.3, 60.6, 330, 230) },
        { 330, 230, 2, 0.6, QRectF() },
    };
    for (const Case& c : cases) {
        const LiquidGlassParams p = params(c.w, c.h, c.scale, c.frost);
        const QImage& backdrop = c.source.isNull() ? QImage() : picture;
        const QImage alone = LiquidGlassRenderer::render(backdrop, c.source, p);
        for (int bands : { 2, 3 })
            EXPECT_EQ(LiquidGlassRenderer::render(backdrop, c.source, p, std::nullopt, bands), alone)
                << c.w << "x" << c.h << " frost " << c.frost << " on " << bands << " threads";
    }
    EXPECT_EQ(LiquidGlassRenderer::bandsFor(params(420, 312, 2)), 2);
    EXPECT_EQ(LiquidGlassRenderer::bandsFor(params(204, 204, 2)), 1);
}

TEST(LiquidGlassRenderer, ScratchKeptBetweenRendersCarriesNothingOver)
{
    // Renders of one size over different pictures (another format among them)
    // take the buffers the last one gave back; each must equal its render on
    // a fresh thread, whose shelf is empty.
    const QImage first = detailedPicture(700, 500);
    const QImage second = detailedPicture(700, 500).mirrored(true, false);
    const QImage third = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    struct Case {
        LiquidGlassParams p;
        QRectF source;
    } const cases[] = {
        { params(300, 200, 2, 0), QRectF(40.5, 30.25, 300, 200) },
        { params(240, 160, 2, 1), QRectF(20, 20, 480, 320) },
        { params(330, 230, 2, 1), QRectF(100.3, 60.6, 330, 230) },
        { params(330, 230, 2, 1), QRectF(10, 60, 330, 230) },
    };
    for (const Case& c : cases)
        for (const QImage* picture : { &first, &second, &third, &first })
            for (int bands : { 1, 2 }) {
                QImage fresh;
                std::thread([&] { fresh = LiquidGlassRenderer::render(*picture, c.source, c.p, std::nullopt, bands); })
                    .join();
                EXPECT_EQ(LiquidGlassRenderer::render(*picture, c.source, c.p, std::nullopt, bands), fresh)
                    << c.p.size.width() << "x" << c.p.size.height() << " frost " << c.p.frost << " on " << bands;
            }
}
