#include "parts/DialFamilyLayout.h"
#include "parts/DialRing.h"
#include "parts/GlassButton.h"
#include "parts/GlassSurface.h"
#include "parts/GradientRamp.h"
#include "parts/RingGauge.h"

#include "support/PixelDifference.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <cmath>

using namespace qv;

TEST(GradientRamp, Portions)
{
    const auto& u = GradientRamp::utilization();
    const auto half = u.portion(0.5);
    ASSERT_EQ(half.colors.size(), 3);
    EXPECT_EQ(half.colors[2], u.colors[1]);
    const auto quarter = u.portion(0.25);
    ASSERT_EQ(quarter.colors.size(), 2);
    EXPECT_EQ(quarter.colors[1], GradientRamp::mix(u.colors[0], u.colors[1], 0.5));
    EXPECT_EQ(u.portion(1), u);
    EXPECT_EQ(u.portion(0).colors, (QList<QColor>{u.colors[0], u.colors[0]}));
    EXPECT_EQ(u.portion(-3), u.portion(0));
    EXPECT_EQ(u.portion(std::nan("")), u);
    EXPECT_EQ(u.portion(INFINITY), u);
    Theme t = Theme::defaultTheme();
    t.secondaryAccent.reset();
    EXPECT_EQ(GradientRamp::progress(t).colors[1], GradientRamp::mix(t.accent.toQColor(), Qt::white, 0.3));
}

TEST(RingGauge, FractionAndMotion)
{
    EXPECT_EQ(RingGauge::fraction(std::nan("")), 0);
    EXPECT_EQ(RingGauge::fraction(-1), 0);
    EXPECT_EQ(RingGauge::fraction(1.7), 1);

    ViewEnvironment moving;
    RingGauge gauge(0.5, 4, Qt::cyan, Qt::gray, moving);
    gauge.resize(40, 40);
    gauge.show();
    EXPECT_TRUE(gauge.isGliding()); // grows in
    gauge.setValue(0.51);            // a small change jumps
    EXPECT_FALSE(gauge.isGliding());
    EXPECT_EQ(gauge.shownFraction(), 0.51);
    gauge.setValue(0.53);
    EXPECT_TRUE(gauge.isGliding());

    ViewEnvironment still;
    still.snapshotMode = true;
    RingGauge picture(0.7, 4, Qt::cyan, Qt::gray, still);
    EXPECT_EQ(picture.shownFraction(), 0.7); // on the first frame

    ViewEnvironment demo;
    demo.showsDemoContent = true;
    RingGauge sample(0.4, 4, Qt::cyan, Qt::gray, demo);
    sample.resize(40, 40);
    sample.show();
    EXPECT_FALSE(sample.isGliding()); // appears at once
    EXPECT_EQ(sample.shownFraction(), 0.4);
    sample.setValue(0.6);
    EXPECT_TRUE(sample.isGliding()); // yet glides later
}

// A value shown once and a value that stays are drawn to the same levels over
// the ground beneath: the first drawing is no other than the copies after it.
// A small ring is drawn on this thread, a large one on a thread of the pool.
TEST(RingGauge, AValuesFirstDrawingIsItsLaterOnes)
{
    struct Case {
        double points, scale, value;
        QColor ground; // none: translucent noise
    };
    const Case cases[] = {
        {56, 1, 0.3719, QColor(52, 70, 96)},
        {56, 1, 0.8153, QColor()},
        {150, 2, 0.2917, QColor(40, 60, 90, 160)},
        {150, 2, 0.6011, QColor()},
        {150, 2, 1, QColor(52, 70, 96)},
    };
    for (const Case& c : cases) {
        const int side = int(std::ceil((c.points + 10) * c.scale));
        const QImage ground = c.ground.isValid() ? QImage() : test::translucentNoise(QSize(side, side));
        const auto drawn = [&] {
            QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
            if (c.ground.isValid())
                picture.fill(c.ground);
            else
                picture = ground.copy();
            picture.setDevicePixelRatio(c.scale);
            QPainter p(&picture);
            // A line width no other test draws, so that the first drawing is the process's first.
            RingGauge::paint(p, QRectF(5, 5, c.points, c.points), c.value, c.value, 6 + c.value, QColor(90, 200, 250),
                             QColor(255, 255, 255, 61));
            p.end();
            return picture;
        };
        const QImage first = drawn();
        for (int again = 2; again <= 3; ++again) // kept from the second on
            EXPECT_EQ(test::differences(drawn(), first), "") << c.points << " points, value " << c.value << ", drawing " << again;
    }
}

// A ring laid over the track kept from its circle's earlier values is the
// ring whose track was drawn with it: the same circle two device pixels
// over, seen first at this value, gives the same pixels there.
TEST(RingGauge, ARingOverAKeptTrackIsOneDrawnWithItsTrack)
{
    struct Case {
        double points, scale, before, value;
    };
    // A small ring made on this thread, a large one on a thread of the pool;
    // values full, empty and partial over a track of another value's.
    const Case cases[] = {{40, 1, 0.25, 0.6317}, {40, 1, 0.9, 1}, {40, 1, 0.5, 0}, {120, 2, 0.1, 0.4443}, {120, 2, 0.7, 1}};
    for (const Case& c : cases) {
        const int side = int(std::ceil((c.points + 20) * c.scale));
        const double line = 5 + c.value / 7 + c.before / 11; // a width no other drawing shares
        const auto drawn = [&](double at, std::initializer_list<double> values) {
            QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(c.scale);
            for (const double v : values) {
                picture.fill(QColor(40, 60, 90));
                QPainter p(&picture);
                RingGauge::paint(p, QRectF(at, at, c.points, c.points), v, v, line, QColor(250, 160, 60),
                                 QColor(255, 255, 255, 46));
            }
            return picture;
        };
        const double shift = 2 / c.scale;
        const QImage withTrack = drawn(3 + shift, {c.value});
        const QImage overKept = drawn(3, {c.before, c.value});
        const QImage moved = overKept.copy(0, 0, side - 2, side - 2);
        EXPECT_EQ(test::differences(withTrack.copy(2, 2, side - 2, side - 2), moved), "")
            << c.points << " points, " << c.before << " then " << c.value;
    }
}

// A ring's picture lays its arc in the colours the gradient pen lays there:
// the same pixels as the ring drawn in place (recorded, then played onto a
// clear picture), over many values, at 1x and 2x, whole and fractional
// places, for an opaque and a translucent tint.
TEST(RingGauge, ARingsArcShowsItsGradientPensColours)
{
    struct Case {
        double points, scale;
        QPointF at;
        QColor tint;
    };
    const Case cases[] = {{40, 1, {4, 5}, QColor(90, 200, 250)},
                          {40, 1, {4.3, 5.7}, QColor(250, 160, 60, 170)},
                          {56, 2, {4.5, 5.25}, QColor(80, 220, 120)},
                          {120, 2, {3.3, 4.1}, QColor(250, 160, 60)},
                          {120, 2, {3.3, 4.1}, QColor(200, 90, 250, 120)},
                          {56, 2, {4.25, 5}, QColor::fromRgbF(0.3f, 0.8f, 0.5f, 0.9995f)}}; // opaque to Qt's eight bits
    for (const Case& c : cases) {
        const int side = int(std::ceil((c.points + 10) * c.scale));
        const double line = 4 + c.points / 97 + c.scale / 11; // a width no other drawing shares
        const auto fresh = [&] {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(c.scale);
            return image;
        };
        for (int k = 1; k <= 24; ++k) {
            const double v = k / 24.0 - 0.0137 * (k % 5);
            const QRectF bounds(c.at, QSizeF(c.points, c.points));
            const QColor track(255, 255, 255, 46);
            QImage kept = fresh();
            {
                QPainter p(&kept);
                RingGauge::paint(p, bounds, v, v, line, c.tint, track);
            }
            QPicture recorded;
            {
                QPainter p(&recorded);
                RingGauge::paint(p, bounds, v, v, line, c.tint, track);
            }
            QImage inPlace = fresh();
            {
                QPainter p(&inPlace);
                p.drawPicture(0, 0, recorded);
            }
            EXPECT_EQ(test::differences(kept, inPlace), "") << c.points << " points at " << c.scale << "x, " << c.at.x() << ", value " << v;
        }
    }
}

TEST(RingGauge, ZeroDrawsOnlyTheTrack)
{
    QImage a(60, 60, QImage::Format_ARGB32_Premultiplied), b = a;
    a.fill(Qt::transparent);
    b.fill(Qt::transparent);
    {
        QPainter p(&a);
        RingGauge::paint(p, QRectF(0, 0, 60, 60), 0, 0, 6, Qt::red, Qt::gray);
    }
    {
        QPainter p(&b);
        RingGauge::paint(p, QRectF(0, 0, 60, 60), 0, 0, 6, Qt::red, Qt::gray);
        p.setPen(QPen(Qt::gray, 6));
    }
    EXPECT_EQ(a, b);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_LE(qRed(a.pixel(x, y)), qGreen(a.pixel(x, y)) + 1) << "no red arc at " << x << "," << y;
}

TEST(DialRing, TicksAndKnob)
{
    EXPECT_FALSE(DialRing::tick(0, 0.004, 100).lit);
    EXPECT_FALSE(DialRing::knobAngle(0));
    EXPECT_FALSE(DialRing::knobAngle(0.004));
    EXPECT_TRUE(DialRing::tick(0, 0.01, 100).lit);
    EXPECT_DOUBLE_EQ(DialRing::tick(0, 0.01, 100).opacity, 0.45);
    EXPECT_NEAR(*DialRing::knobAngle(0.01), 3.6, 1e-12);
    EXPECT_TRUE(DialRing::tick(29, 0.5, 100).lit);
    EXPECT_FALSE(DialRing::tick(30, 0.5, 100).lit);
    EXPECT_NEAR(DialRing::tick(29, 0.5, 100).opacity, 0.45 + 0.55 * 29 / 30.0, 1e-12);
    EXPECT_EQ(*DialRing::knobAngle(0.5), 180);
    EXPECT_TRUE(DialRing::tick(59, 1.0, 100).lit);
    EXPECT_FALSE(DialRing::knobAngle(1.0));
    EXPECT_FALSE(DialRing::knobAngle(0.999));
    EXPECT_EQ(DialRing::trackColor(std::nullopt, true), QColor::fromRgbF(0, 0, 0, 0.21f));
    EXPECT_EQ(DialRing::trackColor(std::nullopt, false), QColor::fromRgbF(1, 1, 1, 0.17f));
    const auto major = DialRing::tick(15, 0, 100), minor = DialRing::tick(16, 0, 100);
    EXPECT_DOUBLE_EQ(major.width, 1.25 * minor.width);
    EXPECT_DOUBLE_EQ(major.length, 1.35 * minor.length);
}

TEST(DialFamilyLayout, SideBySize)
{
    const QSizeF info(80, 30), controls(60, 24);
    using S = WidgetSize;
    EXPECT_EQ(DialFamilyLayout::arrange(S::small, {96, 80}, info, controls, 104).side, 80);
    EXPECT_TRUE(DialFamilyLayout::arrange(S::small, {96, 80}, info, controls, 104).info.isEmpty());
    EXPECT_NEAR(DialFamilyLayout::arrange(S::wide, {204, 96}, info, controls, 104).side, 89.76, 1e-9);
    EXPECT_EQ(DialFamilyLayout::arrange(S::wide, {300, 96}, info, controls, 104).side, 96);
    EXPECT_NEAR(DialFamilyLayout::arrange(S::banner, {312, 96}, info, controls, 104).side, 93.6, 1e-9);
    // A long information text never takes more than 42% of the width.
    const auto banner = DialFamilyLayout::arrange(S::banner, {312, 96}, {400, 30}, controls, 104);
    EXPECT_LE(banner.info.width(), 0.42 * 312 + 1e-9);
    EXPECT_NEAR(DialFamilyLayout::arrange(S::large, {204, 204}, info, controls, 62).side, 132, 1e-9);
    EXPECT_NEAR(DialFamilyLayout::arrange(S::large, {204, 400}, info, controls, 62).side, 0.68 * 204, 1e-9);
    // A tall column still leaves a 56-point dial.
    EXPECT_EQ(DialFamilyLayout::arrange(S::tall, {96, 204}, info, {60, 300}, 338).side, 56);
}

TEST(GlassSurface, MaterialBandsAndWash)
{
    using M = GlassSurface::Material;
    EXPECT_EQ(GlassSurface::material(0), M::hudWindow);
    EXPECT_DOUBLE_EQ(GlassSurface::washOpacity(0), 0.32);
    EXPECT_EQ(GlassSurface::material(0.5), M::menu);
    EXPECT_DOUBLE_EQ(GlassSurface::washOpacity(0.5), 0.24);
    EXPECT_EQ(GlassSurface::material(1), M::popover);
    EXPECT_DOUBLE_EQ(GlassSurface::washOpacity(1), 0.2);
    EXPECT_EQ(GlassSurface::material(std::nan("")), M::hudWindow);
    EXPECT_EQ(GlassSurface::borderOpacity(true), 0.45);

    // Reduce transparency shows the theme's surface colour.
    Theme theme = Theme::defaultTheme();
    theme.surface = ThemeColor(0.2, 0.6, 0.3, 1);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QPainterPath square;
        square.addRect(10, 10, 40, 40);
        GlassSurface{theme, 0.5, false, false, true}.paint(p, square);
    }
    const QColor got = image.pixelColor(30, 30), want = theme.surface.toQColor();
    EXPECT_NEAR(got.redF(), want.redF(), 0.01);
    EXPECT_NEAR(got.greenF(), want.greenF(), 0.01);
    EXPECT_NEAR(got.blueF(), want.blueF(), 0.01);
}

TEST(GlassButton, PressShrinksOnlyWithMotion)
{
    ViewEnvironment env;
    GlassButton button("Go", Theme::defaultTheme(), 0.5, false, env);
    button.resize(button.sizeHint());
    emit button.pressed();
    ASSERT_TRUE(qv::test::waitUntil([&] { return std::abs(button.currentScale() - 0.95) < 1e-6; }, 2000));
    env.reduceMotion = true;
    GlassButton still("Go", Theme::defaultTheme(), 0.5, false, env);
    emit still.pressed();
    EXPECT_EQ(still.currentScale(), 1);
}
