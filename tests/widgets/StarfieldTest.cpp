/*
 * Checks the starfield tile at each stage: the hashed numbers behind stars and shooting stars, the
 * options read from a stored instance, the canvas painting, the layer tree, the widget that
 * chooses between the two, and its settings view. The canvas functions in Sky serve as the
 * reference, since they are pure functions of time and area; the layer tree is sampled at the same
 * times and compared with them. Pictures are compared pixel by pixel, layers by presented values
 * within a tolerance. The widget tests change one ViewEnvironment step by step and look at which
 * renderer is in place, so their statements depend on their order. The tests share no state beyond
 * the small helpers and the widget registry.
 */
#include "widgets/starfield/StarfieldCAScene.h"
#include "widgets/starfield/StarfieldOptions.h"
#include "widgets/starfield/StarfieldSettingsView.h"
#include "widgets/starfield/StarfieldSky.h"
#include "widgets/starfield/StarfieldWidgetView.h"

#include "TileInstance.h"
#include "model/WidgetCategory.h"
#include "model/WidgetPrivacy.h"
#include "model/WidgetRegistry.h"
#include "scene/CASceneHostView.h"
#include "scene/Layer.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/WidgetViews.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
namespace Sky = qv::StarfieldSky;

namespace {

WidgetInstance starfieldWith(std::initializer_list<std::pair<const char*, QString>> values)
{
    return test::tileInstance(QStringLiteral("starfield"), WidgetSize::wide, values);
}

// Paints one frame over black at scene time t. The same arguments should give the same pixels,
// which is what lets the tests compare two pictures exactly.
QImage drawn(QSize size, double t, const Sky::Frame& frame)
{
    // An empty size would make a null image that QPainter cannot paint on, so the image is at
    // least 1 by 1. The draw call still gets the size as asked: for 0 by 0 it is told 0 by 0 while
    // painting on a single pixel.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    Sky::draw(p, QSizeF(size), t, frame);
    // Painting is finished before the image is handed to the caller.
    p.end();
    return img;
}

// Walks the width and height of a, so b must be at least as large. It returns a count instead of a
// yes or no, so callers can ask for identical pictures (0) or for a difference of some real
// extent.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

Sky::Frame classicFrame(WidgetSize size, bool still)
{
    // Everything not set here keeps its default. Tests that want the natural look take this frame
    // and flip settings.natural back, so both looks share the same inks and size.
    Sky::Frame f;
    f.widgetSize = size;
    f.settings.natural = false;
    f.inks = Sky::inks(QColor(10, 132, 255), false, false);
    f.still = still;
    return f;
}

// A scene time at which the canvas shows a shooting star in the first slots.
double aShootingMoment(QSizeF area, double period)
{
    // Steps through the first 20 slots at 0.05 a step and takes the first time with a fade above
    // 0.3, so the star is bright enough to change pixels. Slots without a star give an empty
    // result and are passed over.
    for (double t = 0; t < 20 * period; t += 0.05)
        if (auto s = Sky::shootingAt(t, area, period); s && s->fade > 0.3)
            return t;
    // No time found. Callers assert a result above 0 before they use it, otherwise they would
    // compare pictures at a time before the start.
    return -1;
}

} // namespace

TEST(StarfieldSky, HashIsTheSpecifiedMixOfSeedAndStream)
{
    // Reference values worked out apart from the code.
    EXPECT_DOUBLE_EQ(Sky::unit(Sky::slotSeed(1), Sky::stream::nebulaX), 812997 / 1048576.0);
    EXPECT_DOUBLE_EQ(Sky::unit(Sky::starSeed(0, 0), Sky::stream::starX), 245867 / 1048576.0);
    EXPECT_DOUBLE_EQ(Sky::unit(Sky::starSeed(2, 5), Sky::stream::starTwinkle), 95019 / 1048576.0);
    EXPECT_DOUBLE_EQ(Sky::unit(Sky::slotSeed(3), Sky::stream::shootChance), 204239 / 1048576.0);
    EXPECT_FALSE(Sky::slotShoots(3)); // 0.195 is at most 0.3
    // The product wraps round in unsigned arithmetic, which is well defined, and so gives seeds
    // spread over all 64 bits. The range must exclude 1.
    for (std::uint64_t i = 0; i < 2000; ++i) {
        const double u = Sky::unit(i * 0x9E3779B97F4A7C15ULL, Sky::stream::starSize);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(StarfieldSky, StarCountsByAreaSizeAndDensity)
{
    struct Case {
        double w, h;
        WidgetSize size;
        double density;
        int total;
        std::array<int, 3> layers;
    };
    // The layers get 55, 30 and 15 percent of the total, each truncated and raised to at least 4.
    // For 209 that is 114.95, 62.7 and 31.35, so 114, 62 and 31. These add up to 207: the layer
    // counts need not sum to the total, and code that needs the number of stars drawn must add up
    // the layers.
    const Case cases[] = {
        {96, 96, WidgetSize::small, 1.0, 40, {22, 12, 6}},
        {10, 10, WidgetSize::small, 1.0, 26, {14, 7, 4}},   // never under 26 a sky, 4 a layer
        {10, 10, WidgetSize::small, 0.6, 16, {8, 4, 4}},    // 15.6 truncated, but at least 16
        {2000, 2000, WidgetSize::large, 1.6, 352, {193, 105, 52}}, // 220 at most, times dense
        {338, 158, WidgetSize::wide, 1.0, 209, {114, 62, 31}},
        {0, 0, WidgetSize::wide, 1.0, 26, {14, 7, 4}},
    };
    for (const Case& c : cases) {
        // Density is applied after the limits on the area's count: 220 times 1.6 gives 352, and 26
        // times 0.6 gives 15.6, cut to 15 and then raised to 16.
        const int total = Sky::starCount(c.w, c.h, c.size, c.density);
        EXPECT_EQ(total, c.total) << c.w << "x" << c.h;
        EXPECT_EQ(Sky::layerCounts(total), c.layers) << c.w << "x" << c.h;
    }
    EXPECT_EQ(Sky::sizeRow(WidgetSize::grand).shootingPeriod, 8);
    EXPECT_EQ(Sky::sizeRow(WidgetSize::wideTall).clouds, 2);
    EXPECT_EQ(Sky::sizeRow(WidgetSize::wide).clouds, 1);
}

TEST(StarfieldOptions, SettingsReadExactlyAndUnknownValuesFallBack)
{
    struct Case {
        // An initializer_list refers to its pairs without owning them. The table has to stay a
        // braced local so that the pairs live as long as the rows.
        std::initializer_list<std::pair<const char*, QString>> values;
        bool uniform;
        Sky::Settings expected;
    };
    // The expected fields are, in order, use of the accent, natural look, density factor and
    // movement. Matching is by exact case. Unknown values do not all fall the same way: "DENSE"
    // gives the normal density and "Classic" the natural sky, but "Always" gives a sky that does
    // not move, whereas a missing animate value gives one that does.
    const Case cases[] = {
        {{}, false, {false, true, 1.0, true}},
        {{{"density", "DENSE"}}, false, {false, true, 1.0, true}},
        {{{"density", "dense"}}, false, {false, true, 1.6, true}},
        {{{"density", "sparse"}}, false, {false, true, 0.6, true}},
        {{{"animate", "Always"}}, false, {false, true, 1.0, false}},
        {{{"animate", "off"}}, false, {false, true, 1.0, false}},
        {{{"sky", ""}}, false, {false, true, 1.0, true}},
        {{{"sky", "Classic"}}, false, {false, true, 1.0, true}},
        {{{"sky", "classic"}}, false, {false, false, 1.0, true}},
        {{{"color", "accent"}}, false, {true, true, 1.0, true}},
        {{{"color", "night"}}, true, {true, true, 1.0, true}}, // uniform colours take the accent
    };
    for (const Case& c : cases) {
        const WidgetInstance i = starfieldWith(c.values);
        EXPECT_EQ(StarfieldOptions::read(&i, c.uniform), c.expected);
    }
    // A missing instance is allowed and gives the default settings, the same as an instance with
    // no values in the first row.
    EXPECT_EQ(StarfieldOptions::read(nullptr, false), Sky::Settings{});
    EXPECT_TRUE(StarfieldOptions::declared().problems().isEmpty());
}

TEST(StarfieldSky, InksOnDarkTilesAndOnAWhitePlate)
{
    const QColor accent = QColor::fromRgbF(1, 0, 0);
    const Sky::Inks night = Sky::inks(accent, false, false);
    EXPECT_EQ(night.stars, QColor::fromRgbF(0.75f, 0.85f, 1.0f));
    EXPECT_EQ(night.core, QColor(Qt::white));
    const Sky::Inks tinted = Sky::inks(accent, true, false);
    // The accent is pure red, so red stays full while green is lifted to about 0.76, a pale tint
    // of the accent. The tolerance covers the rounding of colour channels.
    EXPECT_NEAR(tinted.stars.redF(), 1.0, 0.01);
    EXPECT_NEAR(tinted.stars.greenF(), 0.76, 0.01);
    EXPECT_EQ(tinted.core, QColor(Qt::white));
    // White stars would vanish on a white plate, so neither ink may be white there, with or
    // without the accent.
    for (const bool useAccent : {false, true}) {
        const Sky::Inks plate = Sky::inks(accent, useAccent, true);
        EXPECT_NE(plate.stars, QColor(Qt::white));
        EXPECT_NE(plate.core, QColor(Qt::white));
        EXPECT_LT(plate.stars.blueF(), 1.0); // mixed with the dark ink (0.1, 0.2, 0.37)
    }
    // The plate's star ink lies 45 percent of the way from the dark ink to the night ink. In red
    // that is 0.1 + 0.45 * 0.65, about 0.39.
    EXPECT_NEAR(Sky::inks(accent, false, true).stars.redF(), 0.1 + 0.45 * (0.75 - 0.1), 0.01);
    // Nebulae: blue and violet alternate, or both the stars ink.
    EXPECT_NE(Sky::nebulaColor(0, false, night), Sky::nebulaColor(1, false, night));
    EXPECT_EQ(Sky::nebulaColor(1, true, tinted), tinted.stars);
}

TEST(StarfieldSky, ClassicAndNaturalDifferAndAStillNeverShowsAShootingStar)
{
    const QSize size(338, 158);
    const double P = Sky::sizeRow(WidgetSize::wide).shootingPeriod;
    // All pictures below use this one time. They then differ by look or stillness and not by where
    // the stars have drifted to.
    const double t = aShootingMoment(QSizeF(size), P);
    ASSERT_GT(t, 0);

    Sky::Frame natural = classicFrame(WidgetSize::wide, false);
    natural.settings.natural = true;
    // The picture has 53404 pixels. Asking for more than 500 changed ones rules out a difference
    // of a few edge pixels.
    EXPECT_GT(differingPixels(drawn(size, t, natural), drawn(size, t, classicFrame(WidgetSize::wide, false))), 500);

    // The moving sky shows the shooting star where the still one does not;
    // the still one is the clouds and the stars alone.
    QImage bare(size, QImage::Format_ARGB32_Premultiplied);
    bare.fill(Qt::black);
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&bare);
        // The comparison below allows no differing pixel, so this picture has to be put together
        // just as the still frame is: antialiased, clouds first, then stars, at the same time and
        // density.
        p.setRenderHint(QPainter::Antialiasing);
        const Sky::Frame f = classicFrame(WidgetSize::wide, true);
        Sky::drawNebula(p, QSizeF(size), t, f.widgetSize, false, f.inks);
        Sky::drawStars(p, QSizeF(size), t, f.widgetSize, 1.0, f.inks);
    }
    EXPECT_EQ(differingPixels(drawn(size, t, classicFrame(WidgetSize::wide, true)), bare), 0);
    EXPECT_GT(differingPixels(drawn(size, t, classicFrame(WidgetSize::wide, false)), bare), 10);
    // The natural sky of a still has no shooting stars either.
    const Sky::Inks ink = Sky::inks(Qt::blue, false, false);
    // The two calls differ in the last argument alone, the still flag, so the change from no
    // shooting stars to 55 comes from it.
    EXPECT_FALSE(Sky::naturalSpec(QSizeF(size), WidgetSize::wide, 40, false, ink, false, true).shootingEvery);
    EXPECT_EQ(Sky::naturalSpec(QSizeF(size), WidgetSize::wide, 40, false, ink, false, false).shootingEvery, 55);
    // A slot whose chance is at most 0.3 shows nothing all through it.
    for (double u = 3 * P; u < 4 * P; u += 0.05)
        ASSERT_FALSE(Sky::shootingAt(u, QSizeF(size), P));
}

TEST(StarfieldSky, TilesOfAPointOrNothingDrawNothing)
{
    // The 1 by 40 tile is here because one side of a single point is enough for nothing to be
    // drawn, even when the other is longer.
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 40)}) {
        for (const bool natural : {false, true}) {
            Sky::Frame f = classicFrame(WidgetSize::small, false);
            f.settings.natural = natural;
            const QImage img = drawn(size, 137, f);
            // Takes its size from the painted image and not from the loop, because a 0 by 0 tile
            // was painted on a 1 by 1 image.
            QImage black(img.size(), img.format());
            black.fill(Qt::black);
            EXPECT_EQ(img, black);
            auto root = Layer::create();
            StarfieldCAScene scene;
            scene.natural = natural;
            scene.build(*root, QSizeF(size), 2);
            // Building for such a size leaves the root without children, so the layer path agrees
            // with the black canvas above.
            EXPECT_TRUE(root->sublayers().empty());
        }
    }
    ViewEnvironment env;
    env.isLiveSurface = true;
    for (const QSize size : {QSize(0, 0), QSize(1, 1)}) {
        StarfieldWidgetView tile(WidgetSize::small, env);
        tile.resize(size);
        // A tile without area has no picture of its own size, so it is rendered into a fixed 4 by
        // 4 image. Nothing is compared: the test is that creating, resizing and rendering get
        // through at these sizes.
        QImage img(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        tile.render(&img);
    }
}

// The widget uses the key to tell whether its tree still fits, so a setting that alters the
// picture but not the key would leave an outdated sky on screen.
TEST(StarfieldCAScene, KeyChangesWithWhatThePictureShows)
{
    StarfieldCAScene a;
    a.accent = QColor(10, 132, 255);
    StarfieldCAScene b = a;
    EXPECT_EQ(a.key(), b.key());
    b.accent = QColor(255, 45, 85);
    EXPECT_NE(a.key(), b.key());
    // Lambdas without captures convert to plain function pointers, which lets them share one list.
    // Each must set a value that differs from the default, or the key would rightly stay the same.
    for (const auto change : std::initializer_list<void (*)(StarfieldCAScene&)>{
             [](StarfieldCAScene& s) { s.density = 1.6; }, [](StarfieldCAScene& s) { s.natural = false; },
             [](StarfieldCAScene& s) { s.whitePlate = true; }, [](StarfieldCAScene& s) { s.useAccent = true; },
             [](StarfieldCAScene& s) { s.size = WidgetSize::large; }, [](StarfieldCAScene& s) { s.still = true; }}) {
        // Starts from a fresh copy each time, so each change is tested by itself.
        StarfieldCAScene c = a;
        change(c);
        EXPECT_NE(a.key(), c.key());
    }
    StarfieldCAScene none;
    none.accent = QColor();
    // An invalid accent is written into the key as 0. The accent is found by its position, so
    // putting another entry ahead of it in the key means changing this index.
    EXPECT_EQ(none.key().toList().at(5).toLongLong(), 0);
}

// The canvas and the layer tree compute the same sky in two ways, and a tile may switch between
// them. A change to motion, brightness or child order in one has to be made in the other too, or
// this test fails.
TEST(StarfieldCAScene, TheLayerSceneShowsTheCanvasSkyAtSampleTimes)
{
    const QSizeF area(338, 158);
    StarfieldCAScene scene;
    scene.size = WidgetSize::wide;
    scene.natural = false;
    scene.accent = QColor(10, 132, 255);
    auto root = Layer::create();
    scene.build(*root, area, 2);
    const Sky::Inks ink = Sky::inks(scene.accent, false, false);
    const double P = Sky::sizeRow(scene.size).shootingPeriod;

    const auto counts = Sky::layerCounts(Sky::starCount(area.width(), area.height(), scene.size, 1.0));
    int shooters = 0;
    // Counts the slots with a star among the same 20 that aShootingMoment searches. Slots that do
    // not shoot get no layer in the tree.
    for (std::uint64_t n = 0; n < 20; ++n)
        shooters += Sky::slotShoots(n);
    const int clouds = Sky::sizeRow(scene.size).clouds;
    // The root's children come in a fixed order: clouds, the stars of layers 0, 1 and 2, then
    // shooting stars. The loops below index by that order, so a wrong count stops the test here.
    ASSERT_EQ(int(root->sublayers().size()), clouds + counts[0] + counts[1] + counts[2] + shooters);

    const double shootingMoment = aShootingMoment(area, P);
    ASSERT_GT(shootingMoment, 0);
    for (const double t : {0.5, 37.25, 137.0, 151.9, shootingMoment}) {
        // One running index goes through all children of the root; each group starts where the one
        // before it ended.
        size_t at = 0;
        for (int i = 0; i < clouds; ++i, ++at) {
            const Layer& cloud = *root->sublayers()[at];
            const Sky::Cloud c = Sky::cloudAt(i, t, area);
            // A presented value for a single number carries it in x. That is why position.y,
            // opacity and the rest are also read through x.
            EXPECT_NEAR(cloud.presentedValue(QStringLiteral("position.x"), t)->x, c.center.x(), 0.2) << t;
            EXPECT_NEAR(cloud.presentedValue(QStringLiteral("position.y"), t)->x, c.center.y(), 0.2) << t;
            EXPECT_NEAR(cloud.presentedValue(QStringLiteral("opacity"), t)->x, c.opacity, 0.001) << t;
            EXPECT_NEAR(cloud.bounds().width(), 2 * c.radius, 1e-9);
        }
        for (int l = 0; l < 3; ++l) {
            for (int k = 0; k < counts[l]; ++k, ++at) {
                const Layer& container = *root->sublayers()[at];
                const Sky::Star s = Sky::starAt(l, k, t, area);
                const QPointF pos(container.presentedValue(QStringLiteral("position.x"), t)->x,
                                  container.presentedValue(QStringLiteral("position.y"), t)->x);
                // The same place, unless the star is just wrapping round the edge.
                if (std::abs(pos.x() - s.center.x()) < area.width() && std::abs(pos.y() - s.center.y()) < area.height()) {
                    EXPECT_NEAR(pos.x(), s.center.x(), 1e-3) << l << " " << k << " at " << t;
                    EXPECT_NEAR(pos.y(), s.center.y(), 1e-3) << l << " " << k << " at " << t;
                }
                // A bright star has two children, its glow first and its shape on top; other stars
                // have the shape alone. So back() is the shape in both cases and front() is the
                // glow when there are two.
                ASSERT_EQ(container.sublayers().size(), s.bright ? 2u : 1u);
                // Bright stars occur in the last layer and in no other.
                EXPECT_FALSE(l < 2 && s.bright);
                const Layer& shape = *container.sublayers().back();
                EXPECT_NEAR(shape.presentedValue(QStringLiteral("opacity"), t)->x, s.alpha, 0.01) << l << " " << k;
                EXPECT_EQ(shape.fillColor, s.bright ? ink.core : ink.stars);
                if (s.bright) {
                    // The glow follows the star's twinkle at 30 percent of its strength: a star at
                    // 0.8 has a glow at 0.24.
                    EXPECT_NEAR(container.sublayers().front()->presentedValue(QStringLiteral("opacity"), t)->x,
                                0.3 * s.alpha, 0.005);
                }
            }
        }
        // The shooting stars: the one showing is where the canvas draws its head, as bright.
        const auto canvas = Sky::shootingAt(t, area, P);
        double shown = 0;
        for (; at < root->sublayers().size(); ++at) {
            const Layer& slot = *root->sublayers()[at];
            const double opacity = slot.presentedValue(QStringLiteral("opacity"), t)->x;
            // Most slots are invisible at a given time. They are skipped because their position
            // has no counterpart on the canvas.
            if (opacity <= 0.001)
                continue;
            // A visible layer while the canvas shows none is an error in itself, and the lines
            // below need the value to be there.
            ASSERT_TRUE(canvas) << t;
            const auto head = slot.presentedValue(QStringLiteral("position"), t)->point();
            EXPECT_NEAR(head.x(), canvas->head.x(), 1e-3);
            EXPECT_NEAR(head.y(), canvas->head.y(), 1e-3);
            EXPECT_NEAR(opacity, canvas->fade, 0.03);
            shown += 1;
        }
        // Catches the opposite case too: the canvas shows a star but no layer does. It also fails
        // if two slots overlap in time.
        EXPECT_EQ(shown, canvas && canvas->fade > 0.001 ? 1 : 0) << t;
    }
    // Shooting stars come last, so the last child is one. The name prefix of its animation matters
    // because the still test recognises shooting stars by it.
    const auto keys = root->sublayers().back()->animationKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys.front().startsWith(QStringLiteral("shoot")));
}

TEST(StarfieldCAScene, AStillTreeHoldsNoShootingStar)
{
    StarfieldCAScene scene;
    scene.natural = false;
    scene.still = true;
    auto root = Layer::create();
    const QSizeF area(338, 158);
    scene.build(*root, area, 2);
    const auto counts = Sky::layerCounts(Sky::starCount(area.width(), area.height(), scene.size, 1.0));
    // The same sum as for the moving tree, without the shooting stars. The search by animation
    // name below then makes sure none has taken the place of another child.
    EXPECT_EQ(int(root->sublayers().size()), Sky::sizeRow(scene.size).clouds + counts[0] + counts[1] + counts[2]);
    for (const auto& layer : root->sublayers())
        for (const QString& key : layer->animationKeys())
            EXPECT_FALSE(key.startsWith(QStringLiteral("shoot")));
}

TEST(StarfieldCAScene, TheNaturalLookHoldsOnlyTheCloudsAndTheNightSky)
{
    StarfieldCAScene scene;
    scene.size = WidgetSize::large;
    auto root = Layer::create();
    scene.build(*root, QSizeF(338, 338), 2);
    ASSERT_EQ(root->sublayers().size(), 3u); // two clouds and the sky
    // In the natural look the stars hang below one sky layer, the last child and so above the
    // clouds. In the classic look they are direct children of the root.
    EXPECT_FALSE(root->sublayers().back()->sublayers().empty());
}

TEST(StarfieldWidgetView, PacingAndAStillSkyRunsNoTimer)
{
    struct Case {
        const char* name;
        AnimationPace pace;
        bool liveSurface, anyPace, snapshot, reduceMotion;
        const char* animate;
        StarfieldWidgetView::Pacing expected;
    };
    // The expected fields are frames a second, whether the sky is stopped, and whether a layer
    // tree is used instead of a canvas. Rates above 18 come down to 18, lower ones are kept:
    // capped(30) gives 18, capped(5) gives 5. A live surface alone brings the layer tree at smooth
    // or paused pace, not at efficient or capped. The snapshot row shows that a picture gets the
    // canvas even with both other flags set.
    const Case cases[] = {
        {"smooth on the desktop", AnimationPace::smooth(), true, false, false, false, nullptr, {18, false, true}},
        {"paused on the desktop", AnimationPace::paused(), true, false, false, false, nullptr, {0, true, true}},
        {"efficient on the desktop", AnimationPace::efficient(), true, false, false, false, nullptr, {8, false, false}},
        {"capped(30)", AnimationPace::capped(30), true, false, false, false, nullptr, {18, false, false}},
        {"capped(5) at any pace", AnimationPace::capped(5), false, true, false, false, nullptr, {5, false, true}},
        {"a picture", AnimationPace::smooth(), true, true, true, false, nullptr, {18, false, false}},
        {"reduce motion", AnimationPace::smooth(), true, false, false, true, nullptr, {18, true, true}},
        {"animation off", AnimationPace::smooth(), true, false, false, false, "off", {18, true, true}},
        {"animation Always", AnimationPace::smooth(), false, false, false, false, "Always", {18, true, false}},
    };
    for (const Case& c : cases) {
        ViewEnvironment env;
        env.animationPace = c.pace;
        env.isLiveSurface = c.liveSurface;
        env.coreAnimationAtAnyPace = c.anyPace;
        env.snapshotMode = c.snapshot;
        env.reduceMotion = c.reduceMotion;
        // A null entry leaves the option out altogether, which reads as a moving sky. That is not
        // the same as storing an unknown text.
        const WidgetInstance i = c.animate ? starfieldWith({{"animate", QString::fromLatin1(c.animate)}}) : starfieldWith({});
        EXPECT_EQ(StarfieldWidgetView::pacing(env, StarfieldOptions::read(&i, false)), c.expected) << c.name;
    }

    // On the desktop a moving sky is a playing layer tree evaluated at 18 frames a
    // second; "off" keeps the tree and stops it, with no frame timer.
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = starfieldWith({{"sky", "classic"}});
    StarfieldWidgetView tile(WidgetSize::wide, env);
    tile.resize(338, 158);
    tile.show();
    ASSERT_TRUE(tile.layerScene());
    // The tile holds either a layer scene or a paced timeline. Both at once would mean two drivers
    // for one sky.
    EXPECT_FALSE(tile.pacedTimeline());
    EXPECT_TRUE(tile.layerScene()->controller().isPlaying());
    EXPECT_DOUBLE_EQ(tile.layerScene()->frameRate(), 18);
    EXPECT_FALSE(tile.layerScene()->controller().root()->sublayers().empty());
    const auto built = tile.layerScene()->controller().root()->sublayers().front();
    env.widgetInstance = starfieldWith({{"sky", "classic"}, {"animate", "off"}});
    tile.setEnvironment(env);
    // Lets pending events run before the state is read.
    QApplication::processEvents();
    ASSERT_TRUE(tile.layerScene());
    EXPECT_FALSE(tile.layerScene()->controller().isPlaying());
    EXPECT_FALSE(tile.layerScene()->isDriving());

    // The same tile in a picture: a canvas, its timeline paused while still.
    env.isLiveSurface = false;
    // Leaving the live surface swaps the renderer on the existing tile: the layer scene goes and
    // the canvas timeline takes over, with the setting "off" still in force.
    tile.setEnvironment(env);
    EXPECT_FALSE(tile.layerScene());
    ASSERT_TRUE(tile.pacedTimeline());
    EXPECT_TRUE(tile.pacedTimeline()->paused());
    // A still sky is drawn at the fixed scene time 137 and not at the moment it was stopped, so a
    // still tile looks the same each time.
    EXPECT_DOUBLE_EQ(tile.sceneTime(), 137);
    env.widgetInstance = starfieldWith({});
    tile.setEnvironment(env);
    ASSERT_TRUE(tile.pacedTimeline());
    EXPECT_FALSE(tile.pacedTimeline()->paused());
    // The interval is the inverse of the rate, about 0.056 seconds a frame.
    EXPECT_DOUBLE_EQ(tile.pacedTimeline()->interval(), 1.0 / 18);
}

// Tells a kept tree from a rebuilt one by the identity of its first child. A needless rebuild
// would throw away the layers that are playing.
TEST(StarfieldWidgetView, ALayerTreeIsRebuiltOnlyWhenItsKeyOrSizeChanges)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = starfieldWith({{"sky", "classic"}});
    StarfieldWidgetView tile(WidgetSize::wide, env);
    tile.resize(338, 158);
    tile.show();
    QApplication::processEvents();
    ASSERT_TRUE(tile.layerScene());
    const auto first = tile.layerScene()->controller().root()->sublayers().front();
    // Setting an equal environment again must not touch the tree.
    tile.setEnvironment(env);
    EXPECT_EQ(tile.layerScene()->controller().root()->sublayers().front(), first);
    env.widgetInstance = starfieldWith({{"sky", "classic"}, {"density", "dense"}});
    tile.setEnvironment(env);
    EXPECT_NE(tile.layerScene()->controller().root()->sublayers().front(), first);
    const auto dense = tile.layerScene()->controller().root()->sublayers().front();
    // The settings, and with them the key, stay the same here. The new width alone has to cause
    // the rebuild, because positions and star counts depend on the area.
    tile.resize(300, 158);
    QApplication::processEvents();
    EXPECT_NE(tile.layerScene()->controller().root()->sublayers().front(), dense);
}

TEST(StarfieldSettingsView, FourChoicesWrittenAsChosenWithTheHint)
{
    WidgetInstance stored = starfieldWith({});
    // Starts with no settings at all, so the view has to show the defaults by itself and the later
    // check can tell whether anything was written.
    stored.settings.reset();
    // Both functions refer to the local instance, which therefore has to outlive the view. Being
    // declared first, it is destroyed last.
    const WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    StarfieldSettingsView view(binding);
    struct Row {
        const char* key;
        const char* selected;
        QStringList labels;
    };
    const Row rows[] = {
        {"color", "night", {"Night Sky", "Theme Accent"}},
        {"sky", "natural", {"Natural", "Classic"}},
        {"density", "normal", {"Sparse", "Normal", "Dense"}},
        {"animate", "always", {"Always", "Off"}},
    };
    for (const Row& r : rows) {
        SegmentedSelector* s = view.selector(QString::fromLatin1(r.key));
        ASSERT_TRUE(s) << r.key;
        EXPECT_EQ(s->selectedValue(), QString::fromLatin1(r.selected));
        const WidgetOption* option = StarfieldOptions::declared().find(QString::fromLatin1(r.key));
        ASSERT_TRUE(option);
        // Collects the button texts in the order of the declared values, so a missing, renamed or
        // reordered choice shows up as a different list.
        QStringList labels;
        for (const auto& v : option->values)
            labels << s->button(v.value)->text();
        EXPECT_EQ(labels, r.labels) << r.key;
    }
    // Showing the defaults must not store them.
    EXPECT_FALSE(stored.settings);
    view.selector(QStringLiteral("sky"))->button(QStringLiteral("classic"))->click();
    view.selector(QStringLiteral("animate"))->button(QStringLiteral("off"))->click();
    // The second click keeps what the first one wrote, and the two options left alone stay out of
    // the stored settings.
    EXPECT_EQ(stored.settings, (WidgetSettings{{"sky", "classic"}, {"animate", "off"}}));
    EXPECT_EQ(qobject_cast<QLabel*>(view.hint())->text(),
              QStringLiteral("Off freezes the sky to a still frame. Reduce Motion always pauses it."));
}

TEST(WidgetViews, TheStarfieldIsABuiltAmbientKind)
{
    // Registration has to come first: the lookups below read the registry that it fills.
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("starfield"));
    ASSERT_TRUE(def && def->makeView && def->makeSettingsView);
    EXPECT_EQ(def->metadata.defaultSize, WidgetSize::wide);
    EXPECT_EQ(def->metadata.symbol, QStringLiteral("sparkles"));
    const WidgetTraits* traits = WidgetRegistry::installedTraits(QStringLiteral("starfield"));
    ASSERT_TRUE(traits);
    EXPECT_EQ(traits->category, WidgetCategory::ambient);
    EXPECT_TRUE(traits->showsOnLockScreen);
    EXPECT_EQ(WidgetCategories::of(QStringLiteral("starfield")), WidgetCategory::ambient);
    WidgetInstance i;
    const WidgetInstanceBinding binding{[&] { return i; }, [&](const WidgetInstance& n) { i = n; }, {}, {}};
    // No parent is passed, so the test owns the widget itself. It is declared after the instance
    // and the binding and is destroyed before them.
    std::unique_ptr<QWidget> settings(def->makeSettingsView(binding, Theme::appChrome()));
    // The cast gives null for any other widget class, so this proves which view the factory makes.
    EXPECT_TRUE(qobject_cast<StarfieldSettingsView*>(settings.get()));
}
