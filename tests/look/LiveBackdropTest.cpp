/*
 * Checks the sky colours computed for a moment of the day, then the view that paints them. The
 * palette tests compare sky() with known values at, between and beyond its keyframes, with and
 * without sun times. The view test paints scenes into images, saves them for a person to look at,
 * and ties single pixels back to the palette, so a change to the keyframes can fail both tests.
 */
#include "look/LiveBackdropPalette.h"
#include "look/LiveBackdropView.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qv;

namespace {

// A fixed date in UTC keeps the moments the same whatever the day or the time zone of the machine.
QDateTime utc(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 6, 21), QTime(hour, minute), QTimeZone::utc());
}

// The expected values are written to three decimals, so rounding alone can be off by 0.0005; the
// tolerance of 0.001 leaves room for that.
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

// The easing in the first case matches 3t² − 2t³: with t = 30/90 that is 0.333 − 0.074 = 0.259. A
// linear blend would give 0.333 and miss the expected colours.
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
    // Both bounds are strict, so noon must be a real blend: a sky stuck on either keyframe would
    // give exactly 0.25 or 0.10 and fail.
    EXPECT_GT(noon.horizon, 0.10);
    EXPECT_LT(noon.horizon, 0.25);
    // Exactly at a keyframe (sunset − 20 min, given sun times) its own colours.
    expectSky(LiveBackdropPalette::sky(utc(20, 40), utc(5, 0), utc(21, 0)), { 0.32, 0.30, 0.74 },
              { 0.98, 0.62, 0.36 }, 0.1, 0, 1);
    // Sun times in the wrong order still give a sky within range.
    const auto odd = LiveBackdropPalette::sky(utc(12), utc(20), utc(5));
    // A NaN from dividing by a negative or zero span would fail these comparisons too.
    EXPECT_GE(odd.stars, 0);
    EXPECT_LE(odd.stars, 1);
    EXPECT_EQ(LiveBackdropPalette::sky(QDateTime(), std::nullopt, std::nullopt), LiveBackdropPalette::night());
}

TEST(LiveBackdropView, PaintsEachWeatherAndWritesPictures)
{
    const test::ReviewPictureDir dir("QVX_TEST_PICTURES");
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
        const QImage image = test::paintInto(size, [&](QPainter& p, QSizeF sz) { LiveBackdropView::paint(p, sz, scene); });
        EXPECT_EQ(image.pixelColor(320, 390).alpha(), 255) << s.name;
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("live-sky-%1.png").arg(QLatin1String(s.name))))) << s.name;
        if (!s.condition)
            clearNight = image;
    }
    // Rain darkens the whole frame compared to the same moment without weather.
    const auto paintAt = [&](std::optional<LiveBackdropCondition> c) {
        // The two scenes compared differ only in their condition, so a difference in the pixel
        // comes from the weather.
        const LiveBackdropView::Scene scene { utc(12), std::nullopt, std::nullopt, c, 0 };
        return test::paintInto(size, [&](QPainter& p, QSizeF sz) { LiveBackdropView::paint(p, sz, scene); });
    };
    EXPECT_LT(paintAt(LiveBackdropCondition::rain).pixelColor(5, 5).blue(),
              paintAt(std::nullopt).pixelColor(5, 5).blue());
    // The top row of a clear noon sky is the palette's top colour.
    const auto noon = LiveBackdropPalette::sky(utc(12), std::nullopt, std::nullopt);
    // Row 0 is read because the gradient moves towards the bottom colour further down. One step of
    // an 8-bit channel is 1/255, about 0.004, so 0.01 allows roughly two steps of rounding.
    const QColor top = paintAt(std::nullopt).pixelColor(320, 0);
    EXPECT_NEAR(top.redF(), noon.top.r, 0.01);
    EXPECT_NEAR(top.greenF(), noon.top.g, 0.01);
    EXPECT_NEAR(top.blueF(), noon.top.b, 0.01);
    EXPECT_NEAR(LiveBackdropView::hash(155), LiveBackdropView::hash(155), 0);
    // A negative input must also land in the range from 0 up to, but not including, 1; taking the
    // fraction by truncation could give a negative number.
    EXPECT_GE(LiveBackdropView::hash(-3), 0);
    EXPECT_LT(LiveBackdropView::hash(-3), 1);
}
