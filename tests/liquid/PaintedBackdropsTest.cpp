#include "liquid/LiquidGlassSheet.h"
#include "liquid/LiveBackdropPalette.h"
#include "liquid/LiveBackdropView.h"
#include "liquid/PreviewWallpaper.h"
#include "liquid/WidgetWallpaper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace qv;

namespace {

// Where pictures go: QVX_TEST_PICTURES keeps them for a person to look at.
QString pictureDir(QTemporaryDir& temp)
{
    const QString keep = qEnvironmentVariable("QVX_TEST_PICTURES");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return keep;
    }
    return temp.path();
}

template <typename Paint>
QImage paintInto(QSize size, Paint paint)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p, QSizeF(size));
    return image;
}

QDateTime utc(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 6, 21), QTime(hour, minute), QTimeZone::utc());
}

void expectSky(const LiveBackdropPalette::Sky& s, LiveBackdropPalette::RGB top, LiveBackdropPalette::RGB bottom,
               double stars, double aurora, double horizon)
{
    EXPECT_NEAR(s.top.r, top.r, 0.001);
    EXPECT_NEAR(s.top.g, top.g, 0.001);
    EXPECT_NEAR(s.top.b, top.b, 0.001);
    EXPECT_NEAR(s.bottom.r, bottom.r, 0.001);
    EXPECT_NEAR(s.bottom.g, bottom.g, 0.001);
    EXPECT_NEAR(s.bottom.b, bottom.b, 0.001);
    EXPECT_NEAR(s.stars, stars, 0.001);
    EXPECT_NEAR(s.aurora, aurora, 0.001);
    EXPECT_NEAR(s.horizon, horizon, 0.001);
}

} // namespace

TEST(PreviewWallpaper, PaintsTheNightGradientAndNothingForAnEmptyFrame)
{
    const QImage image = paintInto(QSize(640, 400), PreviewWallpaper::paint);
    const QColor top = image.pixelColor(2, 2);
    EXPECT_NEAR(top.red(), 18, 3);
    EXPECT_NEAR(top.green(), 23, 3);
    EXPECT_NEAR(top.blue(), 61, 4);
    // Waves reach past the right edge: the bottom-right corner is wave colour, opaque.
    EXPECT_EQ(image.pixelColor(639, 399).alpha(), 255);
    EXPECT_GT(image.pixelColor(639, 399).blue(), 200);

    const QImage empty = paintInto(QSize(10, 10), [](QPainter& p, QSizeF) { PreviewWallpaper::paint(p, QSizeF(0, 10)); });
    EXPECT_EQ(empty.pixel(5, 5), 0u);
}

TEST(WidgetWallpaper, DotsFollowTheArea)
{
    EXPECT_EQ(WidgetWallpaper::dotCount(QSizeF(1280, 800)), 125);
    EXPECT_EQ(WidgetWallpaper::dotCount(QSizeF(0, 800)), 12);
    // Deterministic: two renders of one size are identical.
    const QImage a = paintInto(QSize(640, 400), WidgetWallpaper::paint);
    EXPECT_EQ(a, paintInto(QSize(640, 400), WidgetWallpaper::paint));
    EXPECT_EQ(a.pixelColor(320, 200).alpha(), 255);
    QTemporaryDir temp;
    EXPECT_TRUE(a.save(pictureDir(temp) + "/widget-wallpaper.png"));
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

TEST(LiveBackdropPalette, KeyframeColours)
{
    // 06:30 with default sun times: 30 of 90 minutes from keyframe 2 to 3, eased to 0.259.
    expectSky(LiveBackdropPalette::sky(utc(6, 30), std::nullopt, std::nullopt), { 0.176, 0.213, 0.517 },
              { 0.694, 0.488, 0.656 }, 0.370, 0.296, 0.731);
    // 02:00 is night.
    EXPECT_EQ(LiveBackdropPalette::sky(utc(2), std::nullopt, std::nullopt), LiveBackdropPalette::night());
    // Midday between keyframes 3 and 4: no stars, horizon between 0.25 and 0.10.
    const auto noon = LiveBackdropPalette::sky(utc(12), std::nullopt, std::nullopt);
    EXPECT_EQ(noon.stars, 0);
    EXPECT_EQ(noon.aurora, 0);
    EXPECT_GT(noon.horizon, 0.10);
    EXPECT_LT(noon.horizon, 0.25);
    // Exactly at a keyframe (sunset − 20 min, given sun times) its own colours.
    expectSky(LiveBackdropPalette::sky(utc(20, 40), utc(5, 0), utc(21, 0)), { 0.32, 0.30, 0.74 },
              { 0.98, 0.62, 0.36 }, 0.1, 0, 1);
    // Sun times in the wrong order still give a sky within range.
    const auto odd = LiveBackdropPalette::sky(utc(12), utc(20), utc(5));
    EXPECT_GE(odd.stars, 0);
    EXPECT_LE(odd.stars, 1);
    EXPECT_EQ(LiveBackdropPalette::sky(QDateTime(), std::nullopt, std::nullopt), LiveBackdropPalette::night());
}

TEST(LiveBackdropView, PaintsEachWeatherAndWritesPictures)
{
    QTemporaryDir temp;
    const QString dir = pictureDir(temp);
    const QSize size(640, 400);
    const struct {
        const char* name;
        QDateTime date;
        std::optional<LiveBackdropCondition> condition;
    } scenes[] = {
        { "night", utc(1), std::nullopt },
        { "dawn", utc(6, 10), LiveBackdropCondition::clear },
        { "noon-clouds", utc(12), LiveBackdropCondition::clouds },
        { "dusk-rain", utc(19, 20), LiveBackdropCondition::rain },
        { "night-snow", utc(23), LiveBackdropCondition::snow },
    };
    QImage clearNight;
    for (const auto& s : scenes) {
        const LiveBackdropView::Scene scene { s.date, std::nullopt, std::nullopt, s.condition, 0 };
        const QImage image = paintInto(size, [&](QPainter& p, QSizeF sz) { LiveBackdropView::paint(p, sz, scene); });
        EXPECT_EQ(image.pixelColor(320, 390).alpha(), 255) << s.name;
        EXPECT_TRUE(image.save(dir + "/live-sky-" + s.name + ".png")) << s.name;
        if (!s.condition)
            clearNight = image;
    }
    // Rain darkens the whole frame compared to the same moment without weather.
    const auto paintAt = [&](std::optional<LiveBackdropCondition> c) {
        const LiveBackdropView::Scene scene { utc(12), std::nullopt, std::nullopt, c, 0 };
        return paintInto(size, [&](QPainter& p, QSizeF sz) { LiveBackdropView::paint(p, sz, scene); });
    };
    EXPECT_LT(paintAt(LiveBackdropCondition::rain).pixelColor(5, 5).blue(),
              paintAt(std::nullopt).pixelColor(5, 5).blue());
    // The top row of a clear noon sky is the palette's top colour.
    const auto noon = LiveBackdropPalette::sky(utc(12), std::nullopt, std::nullopt);
    const QColor top = paintAt(std::nullopt).pixelColor(320, 0);
    EXPECT_NEAR(top.redF(), noon.top.r, 0.01);
    EXPECT_NEAR(top.greenF(), noon.top.g, 0.01);
    EXPECT_NEAR(top.blueF(), noon.top.b, 0.01);
    EXPECT_NEAR(LiveBackdropView::hash(155), LiveBackdropView::hash(155), 0);
    EXPECT_GE(LiveBackdropView::hash(-3), 0);
    EXPECT_LT(LiveBackdropView::hash(-3), 1);
}

TEST(LiquidGlassSheet, SlabsOverThePreviewWallpaper)
{
    QTemporaryDir temp;
    const QImage sheet = LiquidGlassSheet::render(1);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet.save(pictureDir(temp) + "/liquid-sheet@1x.png"));
    // The first bare light slab's middle is lighter than the wallpaper beside it.
    EXPECT_GT(qGray(sheet.pixel(24 + 48, 24 + 48)), qGray(sheet.pixel(12, 24 + 48)));
    EXPECT_TRUE(LiquidGlassSheet::render(qQNaN()).isNull());
}
