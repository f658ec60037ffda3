#include "liquid/LiquidPlacement.h"
#include "liquid/WidgetBackdropInk.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

using namespace qv;
using Tone = WidgetBackdropInk::Tone;

namespace {

QImage grey(int value, int size = 64)
{
    QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(value, value, value));
    return image;
}

} // namespace

TEST(WidgetBackdropInk, LinearTableFollowsTheSrgbCurve)
{
    EXPECT_DOUBLE_EQ(WidgetBackdropInk::linear(0), 0);
    EXPECT_DOUBLE_EQ(WidgetBackdropInk::linear(255), 1);
    EXPECT_NEAR(WidgetBackdropInk::linear(10), 10 / 255.0 / 12.92, 1e-12);
    EXPECT_NEAR(WidgetBackdropInk::linear(128), 0.2158605, 1e-6);
}

TEST(WidgetBackdropInk, UniformBackdrops)
{
    const struct {
        int value;
        Tone tone;
    } cases[] = {
        { 255, Tone::bright(1.0) },
        { 128, Tone::regular() },            // luminance byte 55: sum 1375
        { 135, Tone::bright(62 / 255.0) },   // luminance byte 62: sum 1550, no spread
        { 0, Tone::regular() },
    };
    for (const auto& c : cases) {
        const QImage image = grey(c.value, 200);
        const Tone tone = WidgetBackdropInk::tone(image, QRectF(20, 20, 100, 100));
        EXPECT_EQ(tone.kind, c.tone.kind) << c.value;
        EXPECT_NEAR(tone.level, c.tone.level, 1e-9) << c.value;
    }
    const auto map = WidgetBackdropInk::brightnessMap(grey(128));
    ASSERT_TRUE(map);
    EXPECT_EQ(uchar(map->at(0)), 55);
}

TEST(WidgetBackdropInk, MixedBackdrops)
{
    // Black left half, white right half; a tile straddling the boundary.
    QImage halves(64, 64, QImage::Format_RGBA8888_Premultiplied);
    halves.fill(Qt::black);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            halves.setPixelColor(x, y, Qt::white);
    EXPECT_EQ(WidgetBackdropInk::tone(halves, QRectF(12, 0, 40, 64)), Tone::varied());

    // 18 of 25 samples at 100 and 7 at 0 (columns 0-2 and rows 0-1 of the rest bright).
    QImage grid(5, 5, QImage::Format_RGBA8888_Premultiplied);
    grid.fill(Qt::black);
    int lit = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (lit < 18 && (x < 3 || y < 2)) {
                grid.setPixelColor(x, y, QColor(Qt::white));
                ++lit;
            }
    // Luminance 100 needs sRGB 170 (linear 0.402 * 255 = 102.5) ... use the map level directly:
    QImage hundred = grid.scaled(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (hundred.pixelColor(x, y) == QColor(Qt::white))
                hundred.setPixelColor(x, y, QColor(168, 168, 168));
    const auto map = WidgetBackdropInk::brightnessMap(hundred);
    ASSERT_TRUE(map);
    const int level = uchar(map->at(0));
    EXPECT_EQ(level, 100);
    const Tone tone = WidgetBackdropInk::tone(hundred, QRectF(0, 0, 64, 64));
    EXPECT_EQ(tone.kind, Tone::Kind::bright);
    EXPECT_NEAR(tone.level, std::max(1800 / 25.0 / 255, 0.9 * 100 / 255), 1e-9);

    // Three bright spots on dark: not enough to count as varied.
    QImage spots = grey(0);
    for (const QPoint p : { QPoint(6, 6), QPoint(32, 32), QPoint(57, 57) })
        spots.setPixelColor(p, Qt::white);
    EXPECT_EQ(WidgetBackdropInk::tone(spots, QRectF(0, 0, 64, 64)), Tone::regular());
}

TEST(WidgetBackdropInk, RectanglesOffThePicture)
{
    QImage image = grey(0, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            image.setPixelColor(x, y, Qt::white);
    // Only the part on the picture (the white half) is sampled.
    EXPECT_EQ(WidgetBackdropInk::tone(image, QRectF(50, 0, 500, 100)).kind, Tone::Kind::bright);
    EXPECT_EQ(WidgetBackdropInk::tone(image, QRectF(200, 200, 50, 50)), Tone::regular());
    EXPECT_EQ(WidgetBackdropInk::tone(QImage(), QRectF(0, 0, 10, 10)), Tone::regular());
    EXPECT_EQ(WidgetBackdropInk::tone(image, QRectF(10, 10, 0, 10)), Tone::regular());

    // On a screen whose backdrop is drawn at 2 picture pixels per point.
    const QTransform twice = QTransform::fromScale(2, 2);
    EXPECT_EQ(WidgetBackdropInk::toneOnScreen(image, twice, QRectF(26, 0, 20, 50)).kind, Tone::Kind::bright);
    EXPECT_EQ(WidgetBackdropInk::toneOnScreen(image, twice, QRectF(0, 0, 20, 50)), Tone::regular());
    EXPECT_EQ(WidgetBackdropInk::toneOnScreen(image, twice, QRectF(26, 0, 0, 50)), Tone::regular());
}

TEST(WidgetBackdropInk, DesktopTileRectangleIsMeasuredFromTheScreenTop)
{
    // Global points grow upward; a screen 1440 x 900 whose origin is (1440, 0).
    // QRectF's bottom() is the larger y, which is the top edge in y-up points.
    const QRectF screen(1440, 0, 1440, 900);
    const QRectF tile(1540, 700, 200, 100); // 100 pt from the screen's top edge
    EXPECT_EQ(LiquidPlacement::rectOnScreen(tile, screen), QRectF(100, 100, 200, 100));
}
