#include "host/WidgetWallpaper.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(WidgetWallpaper, DotsFollowTheArea)
{
    EXPECT_EQ(WidgetWallpaper::dotCount(QSizeF(1280, 800)), 125);
    EXPECT_EQ(WidgetWallpaper::dotCount(QSizeF(0, 800)), 12);
    // Deterministic: two renders of one size are identical.
    const QImage a = test::paintInto(QSize(640, 400), WidgetWallpaper::paint);
    EXPECT_EQ(a, test::paintInto(QSize(640, 400), WidgetWallpaper::paint));
    EXPECT_EQ(a.pixelColor(320, 200).alpha(), 255);
    const test::ReviewPictureDir dir("QVX_TEST_PICTURES");
    EXPECT_TRUE(a.save(dir.filePath(QStringLiteral("widget-wallpaper.png"))));
}

TEST(WidgetWallpaper, LiquidSourceKeysBySizeAndHoldsPerSpace)
{
    WidgetWallpaper::clearCaches();
    EXPECT_FALSE(WidgetWallpaper::liquidSource(QSizeF(0.5, 200), "grid", false));
    EXPECT_FALSE(WidgetWallpaper::liquidSource(QSizeF(qQNaN(), 200), "grid", false));

    const auto first = WidgetWallpaper::liquidSource(QSizeF(300.4, 200), "grid", false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, LiquidBackdropSource::Kind::image);
    EXPECT_EQ(first->scale, 2);
    EXPECT_EQ(first->space, "grid");
    EXPECT_EQ(first->image.size(), QSize(601, 400));
    const auto same = WidgetWallpaper::liquidSource(QSizeF(300.9, 200.6), "other", false);
    EXPECT_EQ(same->image.cacheKey(), first->image.cacheKey());
    // One picture held in both caches counts once.
    EXPECT_EQ(WidgetWallpaper::previewPictureBytes(), first->image.sizeInBytes());

    // Held: the space keeps its picture for a new size; not held: it renders.
    const auto held = WidgetWallpaper::liquidSource(QSizeF(500, 300), "grid", true);
    EXPECT_EQ(held->image.cacheKey(), first->image.cacheKey());
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 1);
    const auto fresh = WidgetWallpaper::liquidSource(QSizeF(500, 300), "grid", false);
    EXPECT_EQ(fresh->image.size(), QSize(1000, 600));
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 2);

    // A tenth size empties the nine cached ones first.
    for (int i = 0; i < 7; ++i)
        WidgetWallpaper::liquidSource(QSizeF(20 + i, 20), "grid", false);
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 9);
    WidgetWallpaper::liquidSource(QSizeF(40, 40), "grid", false);
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 1);
    WidgetWallpaper::clearCaches();
}

// A step in all three channels at once that runs across the width reads as a
// seam; the sheen's few alpha levels drew one every 28 px of the board.
TEST(WidgetWallpaper, NoSeamsAcrossTheWidthAtScaleTwo)
{
    const QSizeF points(908, 368); // the desktop preview board
    QImage image((points * 2).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    {
        QPainter p(&image);
        WidgetWallpaper::paint(p, points);
    }
    const auto level = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qRed(c) + qGreen(c) + qBlue(c);
    };
    double worst = 0;
    for (int y = 1; y < image.height() / 2; ++y) {
        int stepped = 0;
        for (int x = 0; x < image.width(); ++x)
            stepped += level(x, y) - level(x, y - 1) <= -3;
        worst = std::max(worst, double(stepped) / image.width());
    }
    EXPECT_LT(worst, 0.25);
}
