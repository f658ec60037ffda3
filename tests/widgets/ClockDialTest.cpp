/*
 * Follows a dial from time to pixels: a time becomes hand angles, the surface's flags choose a
 * hand mode, the mode decides how far the time is rounded down, and the diameter sets the sizes of
 * the parts. The painting tests then count how often a face or hub is really drawn. Those counters
 * and the kept faces are shared by the whole process, so the tests compare differences and use
 * diameters of their own.
 */
#include "parts/ClockDial.h"
#include "time/LocalCalendar.h"

#include "../support/ScopedZone.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include <thread>

using namespace qv;

namespace {
QDateTime at(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2026, 3, 16), QTime(h, m, s, ms)); }
} // namespace

TEST(ClockDial, HandAngles)
{
    // The hour and minute hands creep between their marks. At 10:15:30 the minute hand stands at
    // 15.5 * 6 = 93 degrees and the hour hand at (10 + 15.5 / 60) * 30 = 307.75. The last row adds
    // half a second: 59.5 * 6 = 357.
    const struct {
        QDateTime time;
        double hour, minute, second;
    } cases[] = {
        {at(15, 30, 0), 105, 180, 0},
        {at(0, 0, 0), 0, 0, 0},
        {at(10, 15, 30), (10 + 15.5 / 60) * 30, 93, 180},
        {at(23, 59, 59, 500), (11 + 59.991666666 / 60) * 30, 359.95, 357},
    };
    for (const auto& c : cases) {
        const ClockHandAngles a = ClockDial::angles(c.time);
        EXPECT_NEAR(a.hour, c.hour, 1e-3) << c.time.toString().toStdString();
        EXPECT_NEAR(a.minute, c.minute, 1e-3);
        EXPECT_NEAR(a.second, c.second, 1e-9);
    }
    const ClockHandAngles none = ClockDial::angles(QDateTime());
    EXPECT_EQ(none.hour + none.minute + none.second, 0.0);
}

// The hands are placed many times a second: in the zone the clock looked up for
// the tick, not a zone looked up again per frame.
TEST(ClockDial, HandAnglesUseTheZoneOfTheTick)
{
    test::ScopedZone zone("UTC");
    const QDateTime t(QDate(2026, 6, 1), QTime(3, 0), Qt::UTC);
    // Written straight to the environment, past LocalCalendar, so the angles must still be those
    // of 03:00 UTC: 3 * 30 = 90. After the refresh the same instant is 08:30, which gives 8.5 * 30
    // = 255.
    qputenv("TZ", "Asia/Kolkata"); // changed, not looked up yet
    EXPECT_NEAR(ClockDial::angles(t).hour, 90, 1e-9);
    LocalCalendar::refreshZone(); // the next tick: 08:30
    EXPECT_NEAR(ClockDial::angles(t).hour, 255, 1e-9);
    EXPECT_NEAR(ClockDial::angles(t).minute, 180, 1e-9);
}

TEST(ClockDial, HandModeFirstMatchWins)
{
    using M = ClockHandMode;
    const auto smooth = AnimationPace::smooth();
    const auto eff = AnimationPace::efficient();
    // The order of the rules shows in the rows: pinned beats snapshot, and both beat the rest.
    // Hidden seconds give plain even on a live surface (last row). Live or anyPace then gives
    // renderServer, even with reduce set. What remains is paced at the smooth pace without reduce,
    // and plain otherwise.
    const struct {
        bool pinned, snapshot, seconds, live, anyPace, reduce;
        AnimationPace pace;
        M expected;
    } cases[] = {
        {true, true, true, true, true, false, smooth, M::pinned},
        {false, true, true, true, true, false, smooth, M::snapshot},
        {false, false, true, true, false, true, smooth, M::renderServer},
        {false, false, true, false, true, false, eff, M::renderServer},
        {false, false, true, false, false, false, smooth, M::paced},
        {false, false, true, false, false, true, smooth, M::plain},
        {false, false, true, false, false, false, eff, M::plain},
        {false, false, false, true, true, false, smooth, M::plain},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(ClockDial::handMode(c.pinned, c.snapshot, c.seconds, c.live, c.anyPace, c.reduce, c.pace),
                  c.expected)
            << "row " << row++;
}

TEST(ClockDial, HandTimesAreFlooredWhereTheRulesSay)
{
    const QDateTime pinned = at(10, 8, 42, 700);
    const QDateTime now = at(3, 3, 37, 250);
    EXPECT_EQ(ClockDial::handTime(ClockHandMode::pinned, now, pinned), at(10, 8, 42));
    // The second hand sweeps by itself in this mode, so the time handed to the dial moves in
    // ten-second steps: 37.25 goes down to 30. The pinned time just loses its milliseconds, and
    // the last two modes keep theirs.
    EXPECT_EQ(ClockDial::handTime(ClockHandMode::renderServer, now, pinned), at(3, 3, 30));
    EXPECT_EQ(ClockDial::handTime(ClockHandMode::snapshot, now, pinned), now);
    EXPECT_EQ(ClockDial::handTime(ClockHandMode::plain, now, pinned), now);
}

TEST(ClockDial, SmallDialsKeepTheirMinimumSizes)
{
    EXPECT_EQ(ClockDial::numeralSize(46), 9.0);
    EXPECT_EQ(ClockDial::dateDigitSize(46), 9.0);
    EXPECT_EQ(ClockDial::dateWindowSize(46), QSizeF(18, 14));
    EXPECT_EQ(ClockDial::markerWidth(46, false), 1.8);
    EXPECT_EQ(ClockDial::markerWidth(46, true), 1.8);
    EXPECT_EQ(ClockDial::secondWeightDiameter(46), 4.0);
    EXPECT_EQ(ClockDial::hubDiameter(46), 7.0);
    // The two ranges meet at 3.5, so at these diameters the hour hand is never thinner than the
    // minute hand.
    for (double d : {10.0, 46.0, 120.0, 300.0, 2000.0}) {
        EXPECT_GE(ClockDial::hourHandWidth(d), 3.5);
        EXPECT_LE(ClockDial::hourHandWidth(d), 5.0);
        EXPECT_GE(ClockDial::minuteHandWidth(d), 2.5);
        EXPECT_LE(ClockDial::minuteHandWidth(d), 3.5);
    }
}

TEST(ClockDial, NewTimesRedrawOnlyTheHands)
{
    // A diameter no other test (nor an earlier run of this one) draws: the kept faces live as long as the process.
    static int runs = 0;
    ClockDialSpec spec;
    spec.d = 151.25 + 0.01 * runs++;
    spec.detailed = true;
    spec.showsDateWindow = true;
    spec.colors = {Qt::gray, Qt::white, QColor(255, 140, 0)};
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    const int faces = ClockDial::faceRenders();
    const int hubs = ClockDial::hubRenders();
    for (int s = 0; s < 5; ++s) {
        spec.handTime = spec.now = at(10, 8, s);
        img.fill(Qt::transparent);
        QPainter p(&img);
        ClockDial::paint(p, img.rect(), spec);
    }
    EXPECT_EQ(ClockDial::faceRenders(), faces + 1);
    EXPECT_EQ(ClockDial::hubRenders(), hubs + 1);
    // The accent is part of what a kept face is matched by: without it the dial would go on
    // showing the old colour.
    spec.colors.accent = Qt::red;
    QPainter p(&img);
    ClockDial::paint(p, img.rect(), spec);
    EXPECT_EQ(ClockDial::faceRenders(), faces + 2);
}

TEST(ClockDial, NonsenseDiametersDrawNothing)
{
    QImage img(50, 50, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // NaN fails every comparison, so a check for d <= 0 alone would let it through, and 1e12 is
    // finite and positive but far too large for a picture.
    for (double d : {std::nan(""), -5.0, 0.0, 1e12, std::numeric_limits<double>::infinity()}) {
        ClockDialSpec spec;
        spec.d = d;
        spec.handTime = at(1, 2, 3);
        ClockDial::paint(p, img.rect(), spec);
    }
    p.end();
    EXPECT_EQ(img.pixel(25, 25), 0u);
}

TEST(ClockDial, AFaceDrawnOffTheGuiThreadIsKeptToo)
{
    // A stage painted as one picture on a pool thread, where the pixmap cache
    // keeps nothing: the face is still drawn once, then reused.
    static int runs = 0;
    ClockDialSpec spec;
    spec.d = 47.75 + 0.01 * runs++; // a diameter no other test nor earlier run draws
    spec.colors = {Qt::gray, Qt::white, QColor(0, 140, 255)};
    const int faces = ClockDial::faceRenders();
    QImage onThread;
    std::thread worker([&] {
        for (int s = 0; s < 3; ++s) {
            QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            spec.handTime = spec.now = at(9, 41, s);
            QPainter p(&img);
            ClockDial::paint(p, img.rect(), spec);
            p.end();
            onThread = img;
        }
    });
    // The worker writes spec and onThread through references, so neither may be read here before
    // it has ended.
    worker.join();
    EXPECT_EQ(ClockDial::faceRenders(), faces + 1);
    // The kept face draws the same pixels as the one kept on the GUI thread.
    QImage here(60, 60, QImage::Format_ARGB32_Premultiplied);
    here.fill(Qt::transparent);
    QPainter p(&here);
    // The spec still holds 9:41:02 from the worker's last round, which is what makes the two
    // pictures comparable.
    ClockDial::paint(p, here.rect(), spec);
    p.end();
    EXPECT_EQ(here, onThread);
}
