/*
 * Follows the day progress tile from stored settings to pixels. DayProgressModel turns settings
 * and a moment into a span, a fraction and sky values; DayProgressBody lays them out,
 * DayProgressScene draws the arc, sun and stars, and DayProgressWidgetView chooses between timed
 * software frames and a layer tree. Tests fix the zone, the system time or the media clock where
 * the result depends on them. Counters of skies made, outlines spliced and layouts run are
 * compared with a value taken beforehand, because they may already have counted other work.
 */
#include "widgets/dayprogress/DayProgressBody.h"
#include "widgets/dayprogress/DayProgressModel.h"
#include "widgets/dayprogress/DayProgressScene.h"
#include "widgets/dayprogress/DayProgressSettingsView.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"

#include "../support/ScopedSystemTime.h"
#include "../support/ScopedZone.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/WidgetHostView.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "parts/NightSky.h"
#include "scene/CASceneHostView.h"
#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "scene/SceneModelCache.h"
#include "services/weather/WeatherHub.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "parts/GradientRamp.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"
#include "widgets/common/OptionSelector.h"

#include <QPainterPathStroker>
#include <gtest/gtest.h>
#include <QBackingStore>
#include <cstring>
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <thread>

using namespace qv;

namespace {

// Sets the hours directly, past the settings reader, so the span tests depend on the model's
// arithmetic alone.
DayProgressModel span(int start, int end)
{
    DayProgressModel m;
    m.custom = true;
    m.startHour = start;
    m.endHour = end;
    return m;
}

// Leaves the instance's other fields at their defaults; the bodies built from it get their size
// separately.
WidgetInstance dayWith(const WidgetSettings& settings)
{
    WidgetInstance i;
    i.kind = QStringLiteral("dayprogress");
    i.settings = settings;
    return i;
}

} // namespace

TEST(DayProgressModel, FractionAndTimeLeftOverEverySpanShape)
{
    // Before a daytime span the fraction is 0 and the time left runs to its end: at 8:00, 9-17 has
    // 9 hours left though it lasts 8. A span past midnight counts on from the evening before: 22-6
    // at 2:00 is 4 of 8 hours in, so 0.5. Between its end and its next start, as at 12:00, it
    // reads as finished.
    const struct {
        int start, end;
        double at; // hours since midnight
        double fraction, left;
    } cases[] = {
        {0, 24, 0, 0, 86400},
        {0, 24, 12, 0.5, 43200},
        {0, 24, 23 + 59.5 / 60, (86400 - 30) / 86400.0, 30},
        {9, 17, 8, 0, 9 * 3600},
        {9, 17, 13, 0.5, 4 * 3600},
        {9, 17, 18, 1, 0},
        {22, 6, 2, 0.5, 4 * 3600},
        {22, 6, 12, 1, 0},
        {22, 6, 22, 0, 8 * 3600},
        {18, 0, 21, 0.5, 3 * 3600},
        // Equal start and end: 24 hours from the start, the early hours belonging to yesterday's.
        {9, 9, 8, 23.0 / 24, 3600},
        {9, 9, 9, 0, 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.at);
        const DayProgressModel m = span(c.start, c.end);
        // Rounding matters because hours held as a fraction may land just under a whole second: 23
        // + 59.5 / 60 hours has to become 86370, which leaves 30 seconds.
        const qint64 n = qint64(std::llround(c.at * 3600));
        EXPECT_NEAR(m.fraction(n), c.fraction, 1e-9);
        EXPECT_DOUBLE_EQ(m.remaining(n), c.left);
    }
    // Percentages are cut, not rounded: 23 / 24 is 95.83 and shows 95, and with 30 seconds left
    // the day stays at 99 instead of claiming to be over.
    EXPECT_EQ(DayProgressModel::percent(span(9, 9).fraction(8 * 3600)), QStringLiteral("95 %"));
    EXPECT_EQ(DayProgressModel::percent((86400 - 30) / 86400.0), QStringLiteral("99 %"));
}

TEST(DayProgressModel, SettingsReadWithinTheirRanges)
{
    // The start takes 0 to 23 and the end 0 to 24, so "24" is refused as a start but kept as an
    // end. Each falls back alone, to 9 or 17: {"24", "-0"} reads as 9 and 0. A sign is accepted, a
    // leading space is not, and a number too large for an hour falls back instead of wrapping.
    const struct {
        const char* start;
        const char* end;
        int startHour, endHour;
    } cases[] = {
        {"9", "17", 9, 17},   {"+7", "24", 7, 24}, {"-1", "25", 9, 17}, {"abc", "", 9, 17},
        {"9223372036854775807", " 8", 9, 17}, {"0", "0", 0, 0}, {"24", "-0", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        const WidgetInstance i = dayWith({{"span", "custom"}, {"start", c.start}, {"end", c.end}});
        const DayProgressModel m = DayProgressModel::read(&i);
        EXPECT_TRUE(m.custom);
        EXPECT_EQ(m.startHour, c.startHour);
        EXPECT_EQ(m.endHour, c.endHour);
    }
    // An unknown span means the whole day, and then the stored start of 3 is ignored; an unknown
    // palette means not themed.
    const WidgetInstance unknown = dayWith({{"span", "week"}, {"palette", "neon"}, {"start", "3"}});
    const DayProgressModel m = DayProgressModel::read(&unknown);
    EXPECT_FALSE(m.custom);
    EXPECT_FALSE(m.themed);
    EXPECT_EQ(m.startHour, 0);
    EXPECT_EQ(m.endHour, 24);
}

TEST(DayProgressModel, PreviewHourPinsTodayOnlyForReadableHours)
{
    test::ScopedZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 20), Qt::LocalTime);
    // Hours may be fractions, so 6.5 is 6:30; whatever cannot be read as an hour of the day leaves
    // the given time alone. The "nan" row matters because NaN compares false with both limits, so
    // a check written as "below or above the range" would let it through.
    const struct {
        const char* atHour;
        QTime shown;
    } cases[] = {
        {"6.5", QTime(6, 30)}, {"23", QTime(23, 0)}, {"25", QTime(15, 20)}, {"nan", QTime(15, 20)},
        {"inf", QTime(15, 20)}, {"1e308", QTime(15, 20)}, {"x", QTime(15, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atHour);
        const WidgetInstance i = dayWith({{"atHour", c.atHour}});
        const QDateTime shown = DayProgressModel::previewNow(&i, now);
        // Compared in local time, so the check does not depend on which time spec previewNow
        // returns.
        EXPECT_EQ(shown.toLocalTime().time(), c.shown);
        EXPECT_EQ(shown.toLocalTime().date(), now.date());
    }
}

TEST(DayProgressModel, SkyMoonAndTexts)
{
    // Real sun hours are stretched onto a fixed day that runs from 6.5 to 19.25. Here 13.25 is
    // halfway between 5 and 21.5, so it maps to the fixed day's middle, 6.5 + 6.375 = 12.875.
    const DayProgressModel::SunHours sun{5.0, 21.5};
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(5.0, sun), 6.5);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(21.5, sun), 19.25);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, sun), 12.875);
    // With sunrise and sunset only 1.5 hours apart the hour comes back unchanged, just as it does
    // without sun hours.
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, DayProgressModel::SunHours{10, 11.5}), 13.25);
    EXPECT_DOUBLE_EQ(DayProgressModel::canonicalHour(13.25, std::nullopt), 13.25);

    // Hours outside 0 to 24 take the colour of the nearer end; they do not wrap round to another
    // hour.
    EXPECT_EQ(DayProgressModel::skyColor(25), DayProgressModel::skyColor(24));
    EXPECT_EQ(DayProgressModel::skyColor(-1), DayProgressModel::skyColor(0));
    EXPECT_EQ(DayProgressModel::arcColor(25), DayProgressModel::arcColor(24));
    EXPECT_DOUBLE_EQ(DayProgressModel::night(0), 1);
    EXPECT_DOUBLE_EQ(DayProgressModel::night(12), 0);
    EXPECT_TRUE(DayProgressModel::isDay(12, std::nullopt));
    // Without sun hours the day ends at 19.25, so 19.5 is night; with a sunset at 21.5, even 20 is
    // still day.
    EXPECT_FALSE(DayProgressModel::isDay(19.5, std::nullopt));
    EXPECT_TRUE(DayProgressModel::isDay(20, sun));

    // Known new and full moons: 6 January 2000, 18:14 UTC; 25 January 2024, 17:54 UTC.
    const double newMoon = DayProgressModel::moonPhase(QDateTime(QDate(2000, 1, 6), QTime(18, 14), Qt::UTC));
    // The phase is cyclic, so a new moon may read just above 0 or just below 1. Taking the
    // distance to the nearest whole number accepts both; 0.01 of a cycle is about 7 hours.
    EXPECT_NEAR(newMoon - std::round(newMoon), 0, 0.01);
    EXPECT_NEAR(DayProgressModel::moonPhase(QDateTime(QDate(2024, 1, 25), QTime(17, 54), Qt::UTC)), 0.5, 0.01);

    using Mark = DayProgressModel::Mark;
    // The middle mark names the whole hour at or before the midpoint, and its flag tells whether
    // the midpoint is that hour exactly: 9-18 has its middle at 13.5, so 13 and false, while 22-6
    // has it at 2, so true.
    EXPECT_EQ(span(9, 18).scaleHours(), (QVector<Mark>{{9, 0, true}, {13, 0.5, false}, {18, 1, true}}));
    EXPECT_EQ(span(22, 6).scaleHours(), (QVector<Mark>{{22, 0, true}, {2, 0.5, true}, {6, 1, true}}));
    EXPECT_EQ(DayProgressModel().scaleHours().size(), 5);

    // Started minutes are not counted, so 59.9 seconds read as 0 min, and a full hour drops its
    // zero minutes.
    EXPECT_EQ(DayProgressModel::remainingText(59.9), QStringLiteral("0 min left"));
    EXPECT_EQ(DayProgressModel::remainingText(3600), QStringLiteral("1 h left"));
    EXPECT_EQ(DayProgressModel::remainingText(3900), QStringLiteral("1 h 5 min left"));
    EXPECT_EQ(DayProgressModel::hm(6.75), QStringLiteral("6:45"));
    EXPECT_EQ(DayProgressModel::hm(6.999), QStringLiteral("6:59"));
    EXPECT_FALSE(DayProgressModel::hourName(18).isEmpty());
    // Hours wrap by 24 in both directions: 42 - 24 and -6 + 24 are both 18. The negative case
    // needs care because the C++ remainder of -6 by 24 is -6.
    EXPECT_EQ(DayProgressModel::hourName(42), DayProgressModel::hourName(18));
    EXPECT_EQ(DayProgressModel::hourName(-6), DayProgressModel::hourName(18));
}

TEST(DayProgressBody, TileShowsShareTimeLeftAndTheMoonAtNight)
{
    test::ScopedZone zone("UTC");
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // The layout is returned after the body that filled it is gone, so callers only ask it which
    // named frames exist.
    const auto laid = [&](WidgetSize size, const WidgetInstance& i, const QDateTime& now) {
        DayProgressBody body(size, now, &i, Theme());
        auto layout = std::make_unique<kit::Layout>();
        const QSizeF s = nominalPoints(size);
        layout->run(body.view(s), s);
        return layout;
    };
    const WidgetInstance plain = dayWith({});
    DayProgressBody wide(WidgetSize::wide, noon, &plain, Theme());
    EXPECT_DOUBLE_EQ(wide.fraction(), 0.5);
    EXPECT_EQ(DayProgressModel::remainingText(wide.remaining()), QStringLiteral("12 h left"));
    EXPECT_TRUE(wide.isDay());

    // The stored hour wins over the moment passed in: the body is given noon but shows 23:00,
    // hence night and the moon's name.
    const WidgetInstance late = dayWith({{"atHour", "23"}});
    DayProgressBody night(WidgetSize::large, noon, &late, Theme());
    EXPECT_FALSE(night.isDay());
    EXPECT_TRUE(laid(WidgetSize::large, late, noon)->frame(QStringLiteral("moonName")));
    EXPECT_FALSE(laid(WidgetSize::large, plain, noon)->frame(QStringLiteral("moonName")));

    const WidgetInstance hours = dayWith({{"span", "custom"}, {"start", "9"}, {"end", "17"}});
    EXPECT_TRUE(laid(WidgetSize::large, hours, noon)->frame(QStringLiteral("ofHours")));
    for (const char* bar : {"week", "month", "year"})
        EXPECT_TRUE(laid(WidgetSize::grand, plain, noon)->frame(QString::fromLatin1(bar))) << bar;

    // Whole day: the arc runs from midnight's colour to noon's.
    const QVector<QColor> stops = wide.arcStops();
    // Stops the test here on a wrong count, because first() and last() need a list that is not
    // empty.
    ASSERT_EQ(stops.size(), 7);
    EXPECT_EQ(stops.first(), DayProgressModel::arcColor(0));
    EXPECT_EQ(stops.last(), DayProgressModel::arcColor(12));

    // The theme's palette: from the accent toward the ramp's second colour.
    const WidgetInstance themed = dayWith({{"palette", "theme"}});
    Theme theme;
    const QVector<QColor> own = DayProgressBody(WidgetSize::wide, noon, &themed, theme).arcStops();
    EXPECT_EQ(own.first(), GradientRamp::progress(theme).colors.first());
    EXPECT_EQ(own.last(), GradientRamp::progress(theme).colors.last());

    // Moon phases drawn at new, first quarter, full and last quarter.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/dayprogress");
    // The pictures are written for a person to look at; the test itself checks only that they can
    // be saved.
    QDir().mkpath(dir);
    for (double phase : {0.0, 0.25, 0.5, 0.75}) {
        // Turns a phase into days since the known new moon: 0.25 of the cycle is about 7.38 days.
        const double days = phase * 29.530588853;
        const QDateTime at = QDateTime(QDate(2000, 1, 6), QTime(18, 14), Qt::UTC).addSecs(qint64(days * 86400));
        const WidgetInstance i = dayWith({{"atHour", "23"}});
        // Moves the moment to 12:00 of the same day by taking off the seconds since midnight and
        // adding twelve hours: 18:14 loses 65640 seconds and gains 43200. The stored hour then
        // sets 23:00 of that day, so the phase drawn can be some hours away from the exact
        // quarter.
        DayProgressBody body(WidgetSize::large, at.addSecs(-at.time().msecsSinceStartOfDay() / 1000 + 12 * 3600), &i,
                             Theme());
        QImage img(QSize(240, 240), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(20, 24, 50));
        QPainter p(&img);
        kit::Layout l;
        l.run(body.view(QSizeF(240, 240)), QSizeF(240, 240));
        l.paint(p);
        // The painter has to let go of the image before it is saved.
        p.end();
        EXPECT_TRUE(img.save(dir + QStringLiteral("/moon-%1.png").arg(int(phase * 100))));
    }
}

TEST(DayProgressModel, SunHoursComeOnlyFromTodaysReading)
{
    test::ScopedZone zone("UTC");
    const QDateTime evening(QDate(2026, 6, 1), QTime(20, 0), Qt::UTC);
    // The sunset is optional on purpose: a reading with only a sunrise must give no sun hours at
    // all.
    const auto reading = [](const QDateTime& rise, std::optional<QDateTime> set) {
        WxLive r;
        r.sunrise = rise;
        r.sunset = set;
        return std::optional<WxLive>(r);
    };
    const QDateTime rise(QDate(2026, 6, 1), QTime(5, 12, 40), Qt::UTC);
    const QDateTime set(QDate(2026, 6, 1), QTime(21, 3, 50), Qt::UTC);
    const auto today = DayProgressModel::sunHours(reading(rise, set), evening);
    ASSERT_TRUE(today);
    // 5:12:40 becomes 5 + 12 / 60 = 5.2, and 21:03:50 becomes 21 + 3 / 60 = 21.05.
    EXPECT_DOUBLE_EQ(today->rise, 5.2); // seconds ignored
    EXPECT_DOUBLE_EQ(today->set, 21.05);
    // Both times are moved back a day, so the reading is complete and only its date rules it out.
    EXPECT_FALSE(DayProgressModel::sunHours(reading(rise.addDays(-1), set.addDays(-1)), evening));
    EXPECT_FALSE(DayProgressModel::sunHours(reading(rise, std::nullopt), evening));
    EXPECT_FALSE(DayProgressModel::sunHours(std::nullopt, evening));

    // At 20:00 the real sun is still up; fixed dusk (19:15) would show the moon.
    const WidgetInstance plain = dayWith({});
    DayProgressBody lit(WidgetSize::large, evening, &plain, Theme(), today);
    EXPECT_TRUE(lit.isDay());
    EXPECT_FALSE(DayProgressBody(WidgetSize::large, evening, &plain, Theme()).isDay());
    kit::Layout layout;
    layout.run(lit.view(nominalPoints(WidgetSize::large)), nominalPoints(WidgetSize::large));
    // With real sun hours by day, the large tile shows the sunset where it would otherwise show
    // the date.
    EXPECT_TRUE(layout.frame(QStringLiteral("sunset")));
    EXPECT_FALSE(layout.frame(QStringLiteral("date")));
    kit::Layout fixed;
    // Six hours earlier is 14:00, which is day even by the fixed hours, so the missing sun hours
    // are what brings the date back.
    fixed.run(DayProgressBody(WidgetSize::large, evening.addSecs(-6 * 3600), &plain, Theme()).view(
                  nominalPoints(WidgetSize::large)),
              nominalPoints(WidgetSize::large));
    EXPECT_TRUE(fixed.frame(QStringLiteral("date")));
}

TEST(DayProgressScene, GeometryAndSkyFollowSizeAndNight)
{
    const QSizeF small(96, 96);
    // The line is 1.8 % of the side: 96 x 0.018 = 1.728. For a side of 40 that would be 0.72, too
    // thin to read, and the width is 1.5 instead.
    EXPECT_DOUBLE_EQ(DayProgressScene::lineWidth(small), 1.728);
    EXPECT_DOUBLE_EQ(DayProgressScene::sunRadius(small, WidgetSize::small), 8.16);
    EXPECT_DOUBLE_EQ(DayProgressScene::lineWidth(QSizeF(40, 40)), 1.5);
    EXPECT_DOUBLE_EQ(DayProgressScene::sunRadius(QSizeF(40, 40), WidgetSize::large), 6);

    struct ArcCase {
        WidgetSize size;
        double cy, rx, ry;
    };
    for (const ArcCase& c : {ArcCase{WidgetSize::small, 50, 36, 37}, ArcCase{WidgetSize::banner, 50, 40, 37},
                             ArcCase{WidgetSize::tall, 62, 40, 35}, ArcCase{WidgetSize::grand, 62, 40, 35}}) {
        // A 100 by 100 tile lets the expected numbers be read as percentages of its size.
        const auto a = DayProgressScene::arcGeometry(QSizeF(100, 100), c.size);
        EXPECT_DOUBLE_EQ(a.cx, 50);
        EXPECT_DOUBLE_EQ(a.cy, c.cy);
        EXPECT_DOUBLE_EQ(a.rx, c.rx);
        EXPECT_DOUBLE_EQ(a.ry, c.ry);
        // Fraction 0 is the arc's left end, 0.5 its top and 1 its right end. Since y grows
        // downward, the top is cy minus ry.
        EXPECT_NEAR(a.point(0).x(), 50 - c.rx, 1e-9);
        EXPECT_NEAR(a.point(0).y(), c.cy, 1e-9);
        EXPECT_NEAR(a.point(0.5).y(), c.cy - c.ry, 1e-9);
        EXPECT_NEAR(a.point(1).x(), 50 + c.rx, 1e-9);
    }

    struct SkyCase {
        double night;
        double strength;
        bool shooting;
    };
    // The strength is 0.6 times the night, rounded to tenths: 0.71 gives 0.426 and so 0.4. A night
    // above 1 counts as 1, which is why 3 and 1 agree. Shooting stars need a darker night than
    // 0.5.
    for (const SkyCase& c : {SkyCase{0.03, 0.0, false}, SkyCase{0.5, 0.3, false}, SkyCase{0.71, 0.4, true},
                             SkyCase{1, 0.6, true}, SkyCase{3, 0.6, true}}) {
        // The uneven size is rounded to whole points, 96.4 and 95.6 both becoming 96, so a
        // layout's small deviations do not make a different sky.
        const NightSkySpec spec = DayProgressScene::skySpec(QSizeF(96.4, 95.6), c.night, false);
        EXPECT_DOUBLE_EQ(spec.strength, c.strength) << c.night;
        EXPECT_EQ(spec.shootingEvery.has_value(), c.shooting) << c.night;
        EXPECT_EQ(spec.width, 96);
        EXPECT_EQ(spec.height, 96);
        EXPECT_EQ(spec.stars, 17);
        EXPECT_EQ(spec.seed, QStringLiteral("dayprogress"));
    }
    EXPECT_EQ(DayProgressScene::skySpec(QSizeF(20, 20), 1, false).stars, 6);
    EXPECT_TRUE(DayProgressScene::isDarkInk(Qt::black));
    EXPECT_FALSE(DayProgressScene::isDarkInk(Qt::white));

    // The live scene is built again only when what it draws changes: a night
    // minute keeps its sky, a day minute moves the sun, and the ink's darkness
    // picks other stars.
    struct Live {
        double fraction, night;
        bool isDay;
        QColor ink = Qt::white;
    };
    struct KeyCase {
        const char* what;
        Live a, b;
        bool same;
    };
    const QSizeF sky(96.4, 95.6);
    // Size and widget size are held constant here, so a differing key can come only from the
    // values in the table.
    const auto key = [&](const Live& l) { return DayProgressScene::liveKey(sky, WidgetSize::large, l.fraction, l.night, l.isDay, l.ink); };
    // Nights of 1 and 0.99 both round to strength 0.6 and share a key, while 0.5 gives 0.3 and
    // does not. The fraction counts only while the sun is drawn, and the ink only while there are
    // stars, so a clear day's key ignores it.
    for (const KeyCase& c : {KeyCase{"a night minute", {0.40, 1, false}, {0.41, 1, false}, true},
                             KeyCase{"a darkening minute within a tenth", {0.40, 1, false}, {0.41, 0.99, false}, true},
                             KeyCase{"a night sky of another strength", {0.40, 1, false}, {0.41, 0.5, false}, false},
                             KeyCase{"the night's dark ink", {0.40, 1, false}, {0.40, 1, false, Qt::black}, false},
                             KeyCase{"a day minute", {0.40, 0, true}, {0.41, 0, true}, false},
                             KeyCase{"a day minute under twilight", {0.40, 0.5, true}, {0.41, 0.5, true}, false},
                             KeyCase{"a clear day's ink", {0.40, 0, true}, {0.40, 0, true, Qt::black}, true},
                             KeyCase{"the sun rises", {0.40, 0.5, false}, {0.40, 0.5, true}, false}})
        EXPECT_EQ(key(c.a) == key(c.b), c.same) << c.what;
    // The same area at another widget size needs another scene, because the arc's shape depends on
    // the widget size too.
    EXPECT_NE(DayProgressScene::liveKey(sky, WidgetSize::large, 0.4, 0, true, Qt::white),
              DayProgressScene::liveKey(sky, WidgetSize::small, 0.4, 0, true, Qt::white));

    // One sky model per key: frames of one moment reuse it; none is made at 0.02.
    SceneModelCache::clear();
    QImage img(QSize(96, 96), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const auto draw = [&](double night, double t) {
        DayProgressScene::Moment m;
        m.night = night;
        m.isDay = false;
        DayProgressScene::drawScene(p, small, WidgetSize::small, m, t, Qt::white, false);
    };
    // Read after the cache was cleared, so a sky left behind by an earlier test cannot stand in
    // for one that should be made here.
    const int before = NightSky::madeCount();
    draw(0.02, 137);
    EXPECT_EQ(NightSky::madeCount(), before);
    draw(1, 137);
    draw(1, 138);
    // Nights 1, 1 and 0.99 share the strength 0.6, so three frames at different times cost one
    // model. The night of 0.03 below rounds to another strength and adds the second.
    draw(0.99, 139);
    EXPECT_EQ(NightSky::madeCount(), before + 1);
    draw(0.03, 140);
    EXPECT_EQ(NightSky::madeCount(), before + 2);
}

TEST(DayProgressScene, LiveTreeCarriesTheSunByDayAndOnlyTheSkyByNight)
{
    // Collects the animation names of the whole tree, depth first. Repeats are kept, so the counts
    // below also notice an animation that was added twice. The walk is a std::function because a
    // lambda held by auto cannot name itself.
    const auto keys = [](const Layer& root) {
        QStringList found;
        std::function<void(const Layer&)> walk = [&](const Layer& l) {
            for (const QString& k : l.animationKeys())
                found << k;
            for (const auto& sub : l.sublayers())
                walk(*sub);
        };
        walk(root);
        return found;
    };
    auto day = Layer::create();
    DayProgressScene::buildLive(*day, QSizeF(170, 170), 2, WidgetSize::large, 0.5, 0, true, Qt::white);
    const QStringList dayKeys = keys(*day);
    EXPECT_EQ(dayKeys.count(QStringLiteral("breathe")), 1);
    EXPECT_EQ(dayKeys.count(QStringLiteral("turn")), 1);
    EXPECT_EQ(dayKeys.count(QStringLiteral("ripple")), 10);

    auto night = Layer::create();
    DayProgressScene::buildLive(*night, QSizeF(170, 170), 2, WidgetSize::large, 0.95, 1, false, Qt::white);
    const QStringList nightKeys = keys(*night);
    EXPECT_FALSE(nightKeys.contains(QStringLiteral("breathe")));
    EXPECT_FALSE(nightKeys.contains(QStringLiteral("ripple")));
    // Without this check an entirely empty tree would pass the two checks above.
    EXPECT_FALSE(night->sublayers().empty()); // the sky
}

TEST(DayProgressWidgetView, PacingFollowsPictureSurfaceAndPace)
{
    struct Case {
        const char* name;
        AnimationPace pace;
        bool liveSurface, anyPace, snapshot, reduceMotion;
        bool live;
        double rate;
    };
    // A layer tree needs a live surface with a smooth or paused pace, or else permission for any
    // pace, and a picture rules it out in either case. The frame rate is the pace's own, held to
    // 24 at most: capped(30) gives 24 and capped(12) gives 12. Reduced motion sets the rate to 0
    // but leaves the choice of a layer tree as it was.
    const Case cases[] = {
        {"smooth on the desktop", AnimationPace::smooth(), true, false, false, false, true, 24},
        {"paused on the desktop", AnimationPace::paused(), true, false, false, false, true, 0},
        {"capped(30) on the desktop", AnimationPace::capped(30), true, false, false, false, false, 24},
        {"capped(12) on the desktop", AnimationPace::capped(12), true, false, false, false, false, 12},
        {"efficient on the desktop", AnimationPace::efficient(), true, false, false, false, false, 8},
        {"any pace", AnimationPace::capped(30), false, true, false, false, true, 24},
        {"any pace in a picture", AnimationPace::smooth(), true, true, true, false, false, 24},
        {"reduce motion", AnimationPace::smooth(), true, false, false, true, true, 0},
        {"reduce motion off the desktop", AnimationPace::smooth(), false, false, false, true, false, 0},
        {"off the desktop", AnimationPace::smooth(), false, false, false, false, false, 24},
    };
    for (const Case& c : cases) {
        ViewEnvironment env;
        env.animationPace = c.pace;
        env.isLiveSurface = c.liveSurface;
        env.coreAnimationAtAnyPace = c.anyPace;
        env.snapshotMode = c.snapshot;
        env.reduceMotion = c.reduceMotion;
        const auto pacing = DayProgressWidgetView::pacing(env);
        EXPECT_EQ(pacing.live, c.live) << c.name;
        EXPECT_DOUBLE_EQ(pacing.frameRate, c.rate) << c.name;
    }

    // The tile follows its pacing: software frames every 1/24 s, a still scene, or a layer tree.
    // At midday, when the live scene has its sun: just before sunrise its layer tree is empty.
    const test::ScopedSystemTime midday(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    ViewEnvironment env;
    // A capped pace on a live surface gives software frames: the timeline exists, the layer scene
    // does not, and 30 is held to 24.
    env.animationPace = AnimationPace::capped(30);
    env.isLiveSurface = true;
    DayProgressWidgetView tile(WidgetSize::large, env);
    tile.resize(nominalPoints(WidgetSize::large).toSize());
    ASSERT_TRUE(tile.pacedTimeline());
    EXPECT_FALSE(tile.layerScene());
    EXPECT_DOUBLE_EQ(tile.pacedTimeline()->interval(), 1.0 / 24);
    EXPECT_FALSE(tile.pacedTimeline()->paused());
    EXPECT_DOUBLE_EQ(tile.sceneTime(), 137);
    // With a capped pace, reduced motion keeps the software timeline and pauses it; it does not
    // switch to a layer tree.
    env.reduceMotion = true;
    tile.setEnvironment(env);
    ASSERT_TRUE(tile.pacedTimeline());
    EXPECT_TRUE(tile.pacedTimeline()->paused());
    env.reduceMotion = false;
    // Going back to a smooth pace must replace the timeline, not add a scene beside it, or the
    // same picture would be driven twice.
    env.animationPace = AnimationPace::smooth();
    tile.setEnvironment(env);
    EXPECT_FALSE(tile.pacedTimeline());
    ASSERT_TRUE(tile.layerScene());
    EXPECT_TRUE(tile.layerScene()->controller().isPlaying());
    EXPECT_FALSE(tile.layerScene()->controller().root()->sublayers().empty());
}

TEST(DayProgressWidgetView, ALiveSceneMovesOnTheOverlayAndCastsTheShadowWithoutTheContentRenderedAgain)
{
    const test::ScopedSystemTime midday(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    test::LiveTile tile(QStringLiteral("dayprogress"), WidgetSize::large); // smooth pace: the scene moves
    WidgetHostView& host = *tile.host;
    auto* day = qobject_cast<DayProgressWidgetView*>(host.contentView());
    ASSERT_TRUE(day);
    auto* shadow = qobject_cast<TileContentShadow*>(day->graphicsEffect());
    ASSERT_TRUE(shadow);
    LayerScene* scene = day->layerScene();
    ASSERT_TRUE(scene);
    TileOverlayLayer* layer = day->existingOverlayLayer();
    ASSERT_TRUE(layer);
    // The scene is a child of the overlay, and the overlay a child of the host, not of the content
    // view. Inside the content view, each frame would make the view's graphics effect render its
    // source again.
    EXPECT_EQ(scene->parentWidget(), layer);
    EXPECT_EQ(layer->parentWidget(), &host);
    ASSERT_TRUE(layer->shadow());

    // The sun's frames come as often as its fastest edge moves a device pixel, not at the pace's 24.
    const QSizeF sz(scene->size());
    const double needed = DayProgressScene::liveFrameRate(sz, WidgetSize::large, 0.5, 0, true, 1);
    EXPECT_GE(needed, 6);
    EXPECT_LT(needed, 24);
    // At twice the device pixel ratio the same edge crosses twice as many pixels, so the rate
    // doubles; the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(DayProgressScene::liveFrameRate(sz, WidgetSize::large, 0.5, 0, true, 2), 2 * needed, 1);
    EXPECT_DOUBLE_EQ(DayProgressScene::liveFrameRate(sz, WidgetSize::large, 0.5, 0.6, false, 1), 0); // night: the pace's

    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return scene->isDriving(); }, 2000));
    test::waitUntil([] { return false; }, 400); // the first layout settles
    // The counters go in only after the first layout, so the paints that show the window are not
    // counted.
    test::PaintCounter content, frames;
    day->installEventFilter(&content);
    scene->installEventFilter(&frames);
    const int renders = shadow->renders() + shadow->partRenders();
    // The frames go straight into the window: its pixels move, and neither
    // the content nor (once its pixels below are kept) the scene gets a paint.
    const auto pixels = [&] { return static_cast<QImage*>(host.window()->backingStore()->paintDevice())->copy(); };
    // A deep copy, so frames drawn into the backing store later cannot change what is kept here.
    const QImage before = pixels();
    // The condition is never true, so this simply runs the event loop for 400 ms and lets frames
    // arrive.
    test::waitUntil([] { return false; }, 400);
    EXPECT_LE(frames.paints, 1);
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->renders() + shadow->partRenders(), renders);
    const QImage moved = pixels();
    EXPECT_NE(moved, before);
    // Only around the sun: the rest of the scene's pixels stand.
    const QRect sceneInWindow(scene->mapTo(host.window(), QPoint()), scene->size());
    // Counts the window rows that differ at all between the two pictures. Some must have changed,
    // or nothing moved, but not all of the scene's rows, or the whole scene was drawn again.
    int changedRows = 0;
    for (int y = sceneInWindow.top(); y <= sceneInWindow.bottom(); ++y)
        changedRows += std::memcmp(moved.constScanLine(y), before.constScanLine(y), moved.bytesPerLine()) != 0;
    EXPECT_GT(changedRows, 0);
    EXPECT_LT(changedRows, sceneInWindow.height());
    // Held at one moment, the frames lay down what Qt's repaint of everything laid down.
    MediaClock::setOverride(MediaClock::now() + 0.37);
    // The media clock is held, so this repaint and the later frames show the same moment; with a
    // running clock the exact comparison below could not hold. Qt's own repaint comes first and
    // serves as the reference.
    host.window()->repaint();
    const QImage byQt = pixels();
    const int paintsHeld = frames.paints;
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(frames.paints, paintsHeld);
    EXPECT_EQ(pixels(), byQt);
    // The override is shared state and would keep the clock still for tests that run afterwards.
    MediaClock::setOverride(std::nullopt);

    // What a frame lays down: the scene over its own blurred shadow.
    QImage painted(scene->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // Draws without the window's background, so alpha is left only where the scene or its shadow
    // painted.
    scene->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    qint64 shade = 0;
    const QImage bare = scene->renderImage(MediaClock::now(), 1);
    // The alpha differences are summed over the whole image, not checked pixel by pixel, because
    // the clock runs between the two pictures and the sun's edge may differ either way.
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            shade += qAlpha(painted.pixel(x, y)) - qAlpha(bare.pixel(x, y));
    EXPECT_GT(shade, 0); // the shadow reaches past the scene's own ink
}

TEST(DayProgressSettingsView, SpanAndHoursWriteOnlyWhatIsChosen)
{
    WidgetInstance stored = dayWith({});
    // Starts without a settings object, so the comparisons below show exactly which keys a click
    // creates.
    stored.settings.reset();
    const WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    DayProgressSettingsView view(binding);
    EXPECT_FALSE(view.showsHours());
    view.spanSelector()->button(QStringLiteral("custom"))->click();
    EXPECT_TRUE(view.showsHours());
    EXPECT_EQ(stored.settings, (WidgetSettings{{"span", "custom"}}));
    // The defaults show without being stored.
    EXPECT_EQ(view.startPicker()->currentText(), QStringLiteral("09:00"));
    EXPECT_EQ(view.endPicker()->currentText(), QStringLiteral("17:00"));
    // The start offers 0 to 23 only; 24 makes sense solely as an end.
    EXPECT_EQ(view.startPicker()->count(), 24);

    // As a pick from the list does: the row changes, then it is reported.
    view.startPicker()->setCurrentIndex(0);
    // Setting the index does not send Qt's activated signal, which stands for a user's choice, so
    // it is sent by hand.
    emit view.startPicker()->activated(0);
    view.endPicker()->setCurrentIndex(23);
    emit view.endPicker()->activated(23);
    EXPECT_EQ(stored.settings->value("start"), QStringLiteral("0"));
    EXPECT_EQ(stored.settings->value("end"), QStringLiteral("23"));

    view.spanSelector()->button(QStringLiteral("day"))->click();
    EXPECT_FALSE(view.showsHours());
    // Going back to the whole day keeps the stored hours, so they are still there when the custom
    // span is chosen again.
    EXPECT_EQ(stored.settings, (WidgetSettings{{"span", "day"}, {"start", "0"}, {"end", "23"}}));

    view.spanSelector()->button(QStringLiteral("custom"))->click();
    view.resize(view.sizeHint().expandedTo(QSize(360, 0)));
    // Twice the pixels with a device pixel ratio of 2 gives a sharp picture at the view's own
    // logical size.
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Theme::appChrome().surface.toQColor());
    view.render(&img);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/dayprogress");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/dayprogress-settings.png")));
}

TEST(DayProgressSettingsView, ColoursChoiceIsStoredTheTileFollowsAndTwoHintsExplain)
{
    WidgetInstance stored = dayWith({});
    stored.settings.reset();
    const WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    DayProgressSettingsView view(binding);
    SegmentedSelector* colours = view.selector(QStringLiteral("palette"));
    ASSERT_TRUE(colours);
    EXPECT_EQ(view.selector(QStringLiteral("span")), view.spanSelector());
    // The selector shows the default although nothing is stored yet.
    EXPECT_EQ(colours->selectedValue(), QStringLiteral("sky"));
    EXPECT_EQ(colours->button(QStringLiteral("sky"))->text(), QStringLiteral("Sky"));
    EXPECT_EQ(colours->button(QStringLiteral("theme"))->text(), QStringLiteral("Theme"));

    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // Builds a new body from the stored instance on each call, so it sees what the last click
    // wrote.
    const auto firstStop = [&] { return DayProgressBody(WidgetSize::wide, noon, &stored, Theme()).arcStops().first(); };
    const QColor sky = firstStop();
    colours->button(QStringLiteral("theme"))->click();
    EXPECT_EQ(stored.settings, (WidgetSettings{{"palette", "theme"}}));
    EXPECT_EQ(firstStop(), GradientRamp::progress(Theme()).colors.first());
    EXPECT_NE(firstStop(), sky);
    colours->button(QStringLiteral("sky"))->click();
    // Choosing the default stores it by name instead of removing the key.
    EXPECT_EQ(stored.settings, (WidgetSettings{{"palette", "sky"}}));
    EXPECT_EQ(firstStop(), sky);

    // The colours' hint always; the hours' hint only with the hours.
    const auto text = [](QWidget* w) { return w ? qobject_cast<QLabel*>(w)->text() : QString(); };
    EXPECT_TRUE(text(view.paletteHint()).startsWith(QStringLiteral("The arc takes the colours of the sky")));
    EXPECT_FALSE(view.paletteHint()->isHidden());
    EXPECT_TRUE(text(view.hoursHint()).contains(QStringLiteral("An end before the start runs past midnight.")));
    // The view itself is not shown in this test, so isVisible() would be false for each child;
    // isVisibleTo asks whether the hint would appear together with the view.
    EXPECT_FALSE(view.hoursHint()->isVisibleTo(&view));
    view.spanSelector()->button(QStringLiteral("custom"))->click();
    EXPECT_TRUE(view.hoursHint()->isVisibleTo(&view));
}

TEST(WidgetViews, RegistrationInstallsTheDayProgressViews)
{
    // The views have to be registered before the lookup, and the factories checked before one of
    // them is called.
    registerBuiltInWidgetViews();
    const auto def = WidgetRegistry::definition(QStringLiteral("dayprogress"));
    ASSERT_TRUE(def && def->makeView && def->makeSettingsView);
    WidgetInstance i;
    const WidgetInstanceBinding binding{[&] { return i; }, [&](const WidgetInstance& n) { i = n; }, {}, {}};
    // The test owns the widget made here. Being declared last, it is destroyed before the binding
    // and the instance that the binding refers to.
    std::unique_ptr<QWidget> settings(def->makeSettingsView(binding, Theme::appChrome()));
    EXPECT_TRUE(qobject_cast<DayProgressSettingsView*>(settings.get()));
}

// The night sky's stars are copied from pictures kept per sky: a sky drawn
// after another (here a dark ink after a light one) shows its own stars, as a
// thread that never drew the other sky draws them.
TEST(DayProgressScene, ASkyDrawnAfterAnotherKeepsItsOwnStars)
{
    DayProgressScene::Moment night;
    night.fraction = 0.95;
    night.night = 1;
    night.isDay = false;
    const QSizeF size = nominalPoints(WidgetSize::large);
    const auto picture = [size, night](const QColor& ink, double time) {
        QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(20, 30, 60));
        QPainter p(&image);
        DayProgressScene::drawScene(p, size, WidgetSize::large, night, time, ink, false);
        return image;
    };
    QImage fresh;
    // A new thread starts with no star pictures kept, so this is the reference. It is joined at
    // once, so fresh is complete before it is compared.
    std::thread([&] { fresh = picture(Qt::black, 40); }).join();
    // The light sky is drawn first on this thread, so its star pictures already exist when the
    // dark ink is asked for.
    const QImage light = picture(Qt::white, 40);
    EXPECT_NE(light, fresh);
    EXPECT_EQ(picture(Qt::black, 40), fresh);
    EXPECT_EQ(picture(Qt::black, 40), fresh); // copied again
    EXPECT_NE(picture(Qt::black, 41.5), fresh); // and they twinkle
}

// Every weather service's reading comes through the one hub: one that leaves
// the sun hours as they are leaves the tile as laid out.
TEST(DayProgressWidgetView, AWeatherReadingWithTheSameSunHoursLaysNothingOut)
{
    ViewEnvironment env;
    // The pinned time keeps the clock from causing a layout, which leaves the weather notice as
    // the only possible reason.
    env.pinnedTime = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
    env.services.weatherChanges = &WeatherHub::shared();
    DayProgressWidgetView view(WidgetSize::large, env);
    // Building the view already lays it out, so the count is taken afterwards.
    const int layouts = view.layouts();
    WeatherHub::shared().notify();
    EXPECT_EQ(view.layouts(), layouts);
}

// The progress line's outline, made minute after minute from the last one,
// is the very outline Qt strokes the line with (element for element), and
// filled unscaled it lays the very pixels Qt's stroke lays: through the day,
// past each of the arc's points, at a point, back to a new day's start.
TEST(DayProgressScene, TheProgressOutlineOfEachMinuteIsTheOneQtStrokes)
{
    // The line starts at the arc's left end, takes each of the 80 divisions it has passed and ends
    // at the fraction itself. At 25 / 80 the last division and the end are the same point, so a
    // segment of no length has to be handled too.
    const auto line = [](QSizeF size, WidgetSize widgetSize, double fraction) {
        const DayProgressScene::Arc a = DayProgressScene::arcGeometry(size, widgetSize);
        QVector<QPointF> points{QPointF(a.cx - a.rx, a.cy)};
        for (int i = 1; i <= 80; ++i)
            if (i / 80.0 <= fraction)
                points << a.point(i / 80.0);
        points << a.point(fraction);
        return points;
    };
    const auto path = [](const QVector<QPointF>& points) {
        QPainterPath p(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            p.lineTo(points[i]);
        return p;
    };
    // Compares each element exactly. QPainterPath's own == allows small differences, which would
    // hide an outline that is only nearly the same.
    const auto sameOutline = [](const QPainterPath& a, const QPainterPath& b) {
        if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule() || a.boundingRect() != b.boundingRect()
            || a.controlPointRect() != b.controlPointRect())
            return false;
        for (int i = 0; i < a.elementCount(); ++i)
            if (a.elementAt(i).type != b.elementAt(i).type || a.elementAt(i).x != b.elementAt(i).x
                || a.elementAt(i).y != b.elementAt(i).y)
                return false;
        return true;
    };
    const int spliced = DayProgressScene::splicedOutlines();
    int steps = 0;
    for (const auto& [size, widgetSize] : {std::pair{QSizeF(338, 338), WidgetSize::large}, std::pair{QSizeF(155, 155), WidgetSize::small}}) {
        const double lw = DayProgressScene::lineWidth(size);
        QList<double> fractions;
        // A step of 3 / 960 is a quarter of one division, so the run covers three positions inside
        // each division and then the division's own point.
        for (int m = 0; m <= 960; m += 3)
            fractions << m / 960.0;
        // The odd moves: the same division twice, just past it (25 / 80 is 0.3125), back to the
        // day's start, a first small step, the first division (1 / 80) and a jump far ahead.
        fractions << 25 / 80.0 << 25 / 80.0 << 0.3126 << 0.0 << 0.004 << 0.0125 << 0.6;
        // The four widths take turns at each fraction, so the outline asked for just before has
        // always had another width.
        for (const double fraction : fractions)
            for (const double width : {5.0 * lw, 2.6 * lw, 1.4 * lw, 0.42 * lw}) {
                SCOPED_TRACE(testing::Message() << size.width() << " at " << fraction << " width " << width);
                const QVector<QPointF> points = line(size, widgetSize, fraction);
                const QPen pen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                ASSERT_TRUE(sameOutline(DayProgressScene::progressOutline(points, pen), QPainterPathStroker(pen).createStroke(path(points))));
                ++steps;
            }
    }
    // Shows that the outlines were mostly extended from earlier ones, since full strokes would
    // pass the comparison as well. With 328 fractions, 4 widths and 2 sizes there are 2624 steps,
    // so more than 1968 must be spliced; the rest leaves room for those with nothing to build on,
    // such as the first.
    EXPECT_GT(DayProgressScene::splicedOutlines() - spliced, steps * 3 / 4);

    // Qt fills that outline as it strokes the line, under a gradient, translucent, moved.
    const QSizeF size(338, 338);
    // 0.2 and 0.5375 fall on divisions, 16 / 80 and 43 / 80, while 0.93 lies between two.
    for (const double fraction : {0.2, 0.5375, 0.93}) {
        const QVector<QPointF> points = line(size, WidgetSize::large, fraction);
        QLinearGradient ramp(points.first(), points.last());
        ramp.setColorAt(0, QColor(255, 120, 40));
        ramp.setColorAt(1, QColor(60, 140, 255));
        // The low opacity, about 0.09, would show any place where the filled outline covers itself
        // twice.
        for (const double opacity : {1.0, 0.55 / 6}) {
            const QPen pen(QBrush(ramp), 3.4 * DayProgressScene::lineWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            QImage stroked(size.toSize(), QImage::Format_ARGB32_Premultiplied), filled = stroked;
            stroked.fill(Qt::transparent);
            filled.fill(Qt::transparent);
            for (QImage* onto : {&stroked, &filled}) {
                QPainter p(onto);
                p.setRenderHint(QPainter::Antialiasing);
                p.setOpacity(opacity);
                // A shift by part of a pixel checks that both ways agree on edge coverage off the
                // pixel grid.
                p.translate(0, -1.9);
                if (onto == &stroked) {
                    p.setPen(pen);
                    p.drawPath(path(points));
                } else {
                    // The outline is filled with the pen's own brush, so the gradient runs through
                    // the same coordinates as in the stroke.
                    p.fillPath(DayProgressScene::progressOutline(points, pen), pen.brush());
                }
            }
            EXPECT_EQ(stroked, filled) << fraction << " " << opacity;
        }
    }
}
