/*
 * Checks the drawing helpers behind the What's New pictures and the scenes built from them. The
 * first tests call static functions of UpdatePreviewScene with plain numbers: slab corners, grid
 * lines, tile sizes, bar fills and step clocks. The later ones build whole scenes from a slide, a
 * theme and a ViewEnvironment, then measure, show, paint or point at them. Those environments hold
 * a bare pointer to a local ThemeStore, which is therefore declared before the scenes and outlives
 * them. The snapshotMode flag separates still pictures from live scenes: with it set, the scenes
 * tested here neither tick nor take the pointer.
 */
#include "kit/Layout.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Lays the view out at its fixed size in a room of 4000 by 4000, larger than the sizes expected
// below, and reads back the frame filed under the id "root". If the layout has no such frame the
// result is an empty size, so a comparison fails instead of the test crashing.
QSizeF naturalSize(const kit::View& view)
{
    kit::Layout layout;
    layout.run(view.fixedSize().id(QStringLiteral("root")), QSizeF(4000, 4000));
    return layout.frame(QStringLiteral("root")).value_or(QRectF()).size();
}

} // namespace

TEST(WhatsNewSceneKit, DiagonalSlabCorners)
{
    using D = UpdatePreviewScene::DiagonalSlab;
    // The slanted edge runs from 60 % of the width at the top to 40 % at the bottom: 640 wide
    // gives 384 and 256. The second rectangle does not start at the origin, so its corners also
    // show that the offset is added: 10 + 60 = 70 and 10 + 40 = 50.
    const struct {
        QRectF rect;
        QPointF top, bottom;
    } cases[] = {{{0, 0, 640, 330}, {384, 0}, {256, 330}}, {{10, 20, 100, 50}, {70, 20}, {50, 70}}};
    for (const auto& c : cases) {
        EXPECT_EQ(D::top(c.rect), c.top);
        EXPECT_EQ(D::bottom(c.rect), c.bottom);
        // The probe points sit one unit inside the corners, because a point exactly on a path's
        // outline is a poor test of what it contains.
        const QPainterPath trailing = D::path(c.rect, D::Side::trailing);
        EXPECT_TRUE(trailing.contains(c.rect.topRight() + QPointF(-1, 1)));
        EXPECT_FALSE(trailing.contains(c.rect.bottomLeft() + QPointF(1, -1)));
        const QPainterPath seam = D::path(c.rect, D::Side::seam);
        EXPECT_EQ(seam.elementCount(), 2); // an open line from T to B
    }
}

TEST(WhatsNewSceneKit, FreeGridLinesStayOffTheEdges)
{
    // Lines stand at multiples of the spacing that fall strictly inside the length. In 268 the
    // sixth line is at 252; in 168 the fourth would land on the edge itself and is dropped. A
    // spacing of zero gives no lines.
    EXPECT_EQ(UpdatePreviewScene::gridLines(268, 42), (QList<qreal>{42, 84, 126, 168, 210, 252}));
    EXPECT_EQ(UpdatePreviewScene::gridLines(168, 42), (QList<qreal>{42, 84, 126}));
    EXPECT_TRUE(UpdatePreviewScene::gridLines(42, 42).isEmpty());
    EXPECT_TRUE(UpdatePreviewScene::gridLines(100, 0).isEmpty());
}

TEST(WhatsNewSceneKit, KitTileFramesFollowTheFreeScale)
{
    // The unscaled wide tile is 204 by 96. A scale of 3 yields 510, which is 2.5 times, and 0.5
    // yields 204, so the factor is held between 1 and 2.5. Text that is empty or no number counts
    // as 1, and 1.23 lands on 1.25: 204 * 1.25 = 255.
    const struct {
        const char* scale;
        QSizeF frame;
    } cases[] = {{"2", {408, 192}}, {"3", {510, 240}}, {"0.5", {204, 96}}, {"", {204, 96}}, {"x", {204, 96}}, {"1.23", {255, 120}}};
    for (const auto& c : cases) {
        const auto spec = UpdatePreviewScene::tileSpec(QStringLiteral("clock"), WidgetSize::wide, 1,
                                                       WidgetSettings{{QStringLiteral("tileScale"), QString::fromLatin1(c.scale)}});
        EXPECT_NEAR(spec.onStage().width(), c.frame.width(), 1e-9) << c.scale;
        EXPECT_NEAR(spec.onStage().height(), c.frame.height(), 1e-9) << c.scale;
    }
}

TEST(WhatsNewSceneKit, MeasureBarFillStaysInsideItsTrack)
{
    // The fill is the value's share of the track, at least 8 and at most the whole track; 5.8 of
    // 19 on 300 is about 91.6. A track of 5 is shorter than that minimum, so the track wins. With
    // a maximum of -3 the value 0.005 fills half, as if the maximum were 0.01, and a NaN value
    // draws the minimum.
    const struct {
        double value, maximum, track, fill;
    } cases[] = {{0, 19, 300, 8},      {19, 19, 300, 300},   {5.8, 19, 300, 5.8 * 300 / 19},
                 {40, 19, 300, 300},   {5, 0, 300, 300},     {0.005, -3, 300, 150},
                 {1, 19, 5, 5},        {std::nan(""), 19, 300, 8}};
    for (const auto& c : cases)
        EXPECT_NEAR(UpdatePreviewScene::measureFill(c.value, c.maximum, c.track), c.fill, 1e-9) << c.value << " of " << c.maximum;
}

TEST(WhatsNewSceneKit, StepClocksAndTheBob)
{
    using C = UpdatePreviewScene::StepClock;
    // The three numbers are the seconds a step lasts, the steps in a cycle and the step shown when
    // the clock stands still.
    const C radar{0.8, 16, 8}, scroll{1.2, 4, 3}, news{2.4, 6, 0};
    // The extra 0.01 s keeps the time clear of a step's boundary, where rounding could give the
    // step before. Step 1000003 wraps to 3, as 16 * 62500 is 1000000.
    for (int k : {0, 1, 5, 15, 16, 17, 1000003})
        EXPECT_EQ(UpdatePreviewScene::stepAt(radar, k * 0.8 + 0.01, false), k % 16) << k;
    EXPECT_EQ(UpdatePreviewScene::stepAt(scroll, 5 * 1.2 + 0.01, false), 1);
    EXPECT_EQ(UpdatePreviewScene::stepAt(news, 13 * 2.4 + 0.01, false), 1);
    for (const C& c : {radar, scroll, news})
        EXPECT_EQ(UpdatePreviewScene::stepAt(c, 12345.6, true), c.still);
    // A clock ten years off either way still gives a step of the cycle.
    for (double t : {-315576000.0, 315576000.0 * 4}) {
        // The remainder of a negative number is negative in C++, so a time before zero needs its
        // own folding to stay within 0 to 15.
        const int step = UpdatePreviewScene::stepAt(radar, t, false);
        EXPECT_GE(step, 0);
        EXPECT_LT(step, 16);
    }
    // These two points fit a swing of 5 * sin(2t): a quarter of pi gives the top, three quarters
    // the bottom. Under reduced motion the offset is exactly 0.
    EXPECT_NEAR(UpdatePreviewScene::bob(M_PI / 4, false), 5, 1e-9);
    EXPECT_NEAR(UpdatePreviewScene::bob(3 * M_PI / 4, false), -5, 1e-9);
    EXPECT_EQ(UpdatePreviewScene::bob(M_PI / 4, true), 0);
}

TEST(WhatsNewSceneKit, PictureCachesRenderOncePerKeyAndRetryFailures)
{
    UpdatePreviewScene::PictureCache cache;
    int renders = 0;
    bool fail = true;
    // Captures by reference, so clearing fail further down changes what this same renderer
    // returns, and renders counts its runs across the whole test.
    const auto render = [&] {
        ++renders;
        if (fail)
            return QImage();
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    };
    EXPECT_TRUE(cache.get(QStringLiteral("204x96"), render).isNull());
    EXPECT_EQ(cache.size(), 0) << "a failure stores nothing";
    fail = false;
    EXPECT_FALSE(cache.get(QStringLiteral("204x96"), render).isNull());
    EXPECT_FALSE(cache.get(QStringLiteral("204x96"), render).isNull());
    // One run failed and one succeeded; the third request was answered from the cache without
    // rendering.
    EXPECT_EQ(renders, 2);
    cache.get(QStringLiteral("262x144@0.8"), render);
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(cache.size(), 2);
}

TEST(WhatsNewSceneKit, SceneGeometry)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    using S = UpdatePreviewSlide;
    const struct {
        S slide;
        QSizeF size;
    // widgets224: the day-progress tile, 14, then the column of the Git tile
    // over the two small tiles, whose row (102 + 12 + 102) is its widest part.
    } cases[] = {{S::widgets224, {205.92 + 14 + 216, 240.48}}, {S::radar224, {430.72, 171.36}}, {S::readable, {422.56, 165.6}},
                 {S::clearGlass, {366.88, 177.12}}, {S::glass224, {366.88, 177.12}}, {S::weather, {574.36, 288.288}},
                 {S::metrics, {426, 204}}};
    for (const auto& c : cases) {
        UpdatePreviewScene scene(c.slide, Theme::defaultTheme(), env);
        const QSizeF size = naturalSize(scene.body());
        EXPECT_NEAR(size.width(), c.size.width(), 0.01) << qPrintable(UpdatePreviewSlides::name(c.slide));
        EXPECT_NEAR(size.height(), c.size.height(), 0.01) << qPrintable(UpdatePreviewSlides::name(c.slide));
    }
}

TEST(WhatsNewSceneKit, StillScenesStartNoClock)
{
    // With snapshotMode set, being shown is not enough to start the clock.
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    for (UpdatePreviewSlide s : {UpdatePreviewSlide::rainRadar, UpdatePreviewSlide::news, UpdatePreviewSlide::workflows}) {
        UpdatePreviewScene scene(s, Theme::defaultTheme(), env);
        scene.setShown(true);
        EXPECT_FALSE(scene.isTicking()) << qPrintable(UpdatePreviewSlides::name(s));
    }
    // The still scenes above are gone by now, so this change concerns the live scene alone.
    env.snapshotMode = false;
    UpdatePreviewScene live(UpdatePreviewSlide::rainRadar, Theme::defaultTheme(), env);
    EXPECT_FALSE(live.isTicking()) << "nothing ticks before the stage shows";
    live.setShown(true);
    EXPECT_TRUE(live.isTicking());
    live.setShown(false);
    EXPECT_FALSE(live.isTicking());
}

TEST(WhatsNewSceneKit, EveryDeclaredSceneSlotNamesAPage)
{
    // Comparing with an empty list, rather than asking isEmpty, makes a failure print the stray
    // entries.
    EXPECT_EQ(UpdatePreviewScene::strayScenePages(), QStringList{});
}

TEST(WhatsNewSceneKit, OnlyTheCalendarTileTakesThePointerThroughItsScale)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.showsDemoContent = true;
    UpdatePreviewScene calendar(UpdatePreviewSlide::calendar, Theme::defaultTheme(), env);
    UpdatePreviewScene weather(UpdatePreviewSlide::weather224, Theme::defaultTheme(), env);
    QImage image(640, 330, QImage::Format_ARGB32_Premultiplied);
    for (UpdatePreviewScene* s : {&calendar, &weather}) {
        // The painter ends with each pass, because a QImage takes one active painter at a time.
        QPainter p(&image);
        s->paint(p);
    }
    ASSERT_TRUE(calendar.takesPointer());
    EXPECT_FALSE(weather.takesPointer());
    // A missing frame becomes an empty rectangle, so the width check of 204 * 1.24 = 252.96 fails.
    const QRectF tile = calendar.frameOf(QStringLiteral("tile.0")).value_or(QRectF());
    EXPECT_NEAR(tile.width(), 204 * 1.24, 0.01);
    const auto move = [](const QPointF& at) {
        return QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    };
    QMouseEvent inside = move(tile.center());
    EXPECT_TRUE(calendar.pointer(&inside, tile.center()));
    QMouseEvent outside = move(QPointF(2, 2));
    EXPECT_FALSE(calendar.pointer(&outside, QPointF(2, 2)));
    // The middle of the 640 by 330 stage; a scene that takes no pointer refuses it even there.
    QMouseEvent elsewhere = move(QPointF(320, 165));
    EXPECT_FALSE(weather.pointer(&elsewhere, QPointF(320, 165)));
    // A picture's calendar takes nothing.
    env.snapshotMode = true;
    UpdatePreviewScene still(UpdatePreviewSlide::calendar, Theme::defaultTheme(), env);
    EXPECT_FALSE(still.takesPointer());
}

TEST(WhatsNewSceneKit, PartnerCardKeepsItsWidthAndItsOwnHeight)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::defaultTheme());
    ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    UpdatePreviewScene scene(WhatsNewFixedPage::partner, Theme::defaultTheme(), env);
    // On a stage and on one three times as tall: the glass card is 470 points
    // wide and as tall as what it holds, the toast at its top-right corner.
    std::optional<QRectF> first;
    for (const QSizeF stage : {QSizeF(640, 330), QSizeF(640, 990)}) {
        QImage image(stage.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        scene.paint(p, stage);
        const QRectF card = scene.frameOf(QStringLiteral("partner.card")).value_or(QRectF());
        const QRectF toast = scene.frameOf(QStringLiteral("partner.toast")).value_or(QRectF());
        EXPECT_EQ(card.width(), 470);
        EXPECT_GT(card.height(), 150);
        EXPECT_LT(card.height(), 230);
        EXPECT_EQ(toast.right(), card.right());
        EXPECT_EQ(toast.top(), card.top() - 18);
        if (first)
            EXPECT_EQ(card.size(), first->size());
        // Empty on the first pass, so the size comparison starts with the second stage.
        first = card;
    }
}
