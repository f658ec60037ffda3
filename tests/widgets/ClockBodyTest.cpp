/*
 * Checks the clock's rules as plain functions, with no widget or timer: stored settings become
 * ClockOptions, options with size and surface give the time source and the layout, and a ClockBody
 * built from one fixed evening gives the texts and the colon state. Two of the tests walk tables
 * of inputs and expected answers, written out by hand, so a changed rule has to be changed here
 * too.
 */
#include "widgets/clock/ClockBody.h"

#include "look/Theme.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Tells the forms apart: an hour past noon, a minute and a second that need a leading zero, and an
// odd second for the colon.
const QDateTime evening(QDate(2026, 3, 16), QTime(19, 5, 9));

ClockOptions opts(bool analog, bool h24, bool seconds, bool date) { return {analog, h24, seconds, date}; }

} // namespace

TEST(ClockBody, FreshInstanceReadsEveryDefault)
{
    WidgetInstance fresh;
    EXPECT_EQ(ClockOptions::read(&fresh), opts(true, true, true, true));
    EXPECT_EQ(ClockOptions::read(nullptr), opts(true, true, true, true));
    WidgetInstance junk;
    // A stored value must match exactly: "Analog" with a capital and "show" behind a direction
    // mark both read as false, though a missing key reads as true.
    junk.settings = WidgetSettings{{QStringLiteral("style"), QStringLiteral("Analog")},
                                   {QStringLiteral("format"), QString()},
                                   {QStringLiteral("seconds"), QStringLiteral("hide")},
                                   {QStringLiteral("date"), QStringLiteral("\u202Eshow")}};
    EXPECT_EQ(ClockOptions::read(&junk), opts(false, false, false, false));
}

TEST(ClockBody, TimeSourceFollowsSecondsStyleSurfaceAndSize)
{
    // Rows 0 and 1: hidden seconds give minute, on a live dial and on a pinned picture alike. Row
    // 2 is the stepped case, a live analogue dial, and in row 3 anyPace serves in place of live.
    // Rows 4 to 8 each change one input of row 2 and get second; row 9 gets it for being digital.
    const struct {
        ClockOptions o;
        WidgetSize size;
        bool snapshot, live, anyPace, pinned;
        ClockTimeSource expected;
    } cases[] = {
        {opts(true, true, false, true), WidgetSize::large, false, true, false, false, ClockTimeSource::minute},
        {opts(false, true, false, true), WidgetSize::grand, true, true, true, true, ClockTimeSource::minute},
        {opts(true, true, true, true), WidgetSize::large, false, true, false, false, ClockTimeSource::stepped},
        {opts(true, true, true, true), WidgetSize::small, false, false, true, false, ClockTimeSource::stepped},
        {opts(true, true, true, true), WidgetSize::grand, false, true, false, false, ClockTimeSource::second},
        {opts(true, true, true, true), WidgetSize::panorama, false, true, false, false, ClockTimeSource::second},
        {opts(true, true, true, true), WidgetSize::large, true, true, false, false, ClockTimeSource::second},
        {opts(true, true, true, true), WidgetSize::large, false, true, false, true, ClockTimeSource::second},
        {opts(true, true, true, true), WidgetSize::large, false, false, false, false, ClockTimeSource::second},
        {opts(false, true, true, true), WidgetSize::large, false, true, true, false, ClockTimeSource::second},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(ClockBody::timeSource(c.o, c.size, c.snapshot, c.live, c.anyPace, c.pinned), c.expected)
            << "row " << row++;
}

TEST(ClockBody, LayoutChoiceCoversEverySize)
{
    using L = ClockLayout;
    // The styles group the sizes differently: an analogue huge tile shares its layout with tall
    // and large, a digital one with panorama, grand and extraLarge. A change to one layout reaches
    // all the sizes that share it.
    const struct {
        WidgetSize size;
        L analog, digital;
    } cases[] = {
        {WidgetSize::small, L::analogSmall, L::digitalSmall},   {WidgetSize::tall, L::analogLarge, L::digitalWide},
        {WidgetSize::wide, L::analogWide, L::digitalWide},      {WidgetSize::large, L::analogLarge, L::digitalLarge},
        {WidgetSize::banner, L::analogBanner, L::digitalBanner},
        {WidgetSize::wideTall, L::analogWideTall, L::digitalWideTall},
        {WidgetSize::huge, L::analogLarge, L::digitalBig},      {WidgetSize::panorama, L::analogGrand, L::digitalBig},
        {WidgetSize::grand, L::analogGrand, L::digitalBig},     {WidgetSize::extraLarge, L::analogGrand, L::digitalBig},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockBody::layoutFor(c.size, true), c.analog) << rawValue(c.size).toStdString();
        EXPECT_EQ(ClockBody::layoutFor(c.size, false), c.digital) << rawValue(c.size).toStdString();
    }
}

TEST(ClockBody, TimeTextsIn24And12HourForms)
{
    const Theme theme = Theme::defaultTheme();
    const ClockBody h24(WidgetSize::wide, evening, opts(false, true, true, true), theme);
    const ClockBody h12(WidgetSize::wide, evening, opts(false, false, true, true), theme);
    EXPECT_EQ(h24.timeString(true), QStringLiteral("19:05:09"));
    EXPECT_EQ(h24.timeString(false), QStringLiteral("19:05"));
    EXPECT_EQ(h12.timeString(true), QStringLiteral("7:05:09"));
    EXPECT_EQ(h12.timeString(false), QStringLiteral("7:05"));
    EXPECT_EQ(h12.meridiem(), QStringLiteral("PM"));
    // Must hold before the next check, which an empty weekday would pass, since any string
    // contains the empty one.
    EXPECT_FALSE(h24.weekdayFull().isEmpty());
    EXPECT_TRUE(h24.fullDate().contains(h24.weekdayFull()));
    EXPECT_TRUE(h24.weekText().contains(u"12")); // 16 March 2026 is in week 12 either way
}

TEST(ClockBody, DerivedSizes)
{
    EXPECT_EQ(ClockBody::meridiemSize(27), 9.0);
    EXPECT_EQ(ClockBody::meridiemSize(50), 16.0);
    // huge is 312 x 312: (312 - 12) / 4.9 = 61.2 beats 0.34 * 312 = 106.08.
    EXPECT_NEAR(ClockBody::digitalBigFontSize(312, 312, true), 300 / 4.9, 1e-9);
    EXPECT_NEAR(ClockBody::digitalBigFontSize(636, 204, false), 0.34 * 204, 1e-9);
    // With no room the width rule would give (0 - 12) / 4.9, about -2.4; the size stops at 0
    // instead of going negative.
    EXPECT_EQ(ClockBody::digitalBigFontSize(0, 0, true), 0.0);
    // Without the date a square large dial grows by 16 points.
    EXPECT_EQ(ClockBody::dialDiameter(ClockLayout::analogLarge, 204, 204, true), 154.0);
    // The texts take 48 points with the date and 32 without, and 2 more come off: 204 - 48 - 2 =
    // 154, then 204 - 32 - 2 = 170.
    EXPECT_EQ(ClockBody::dialDiameter(ClockLayout::analogLarge, 204, 204, false), 170.0);
    EXPECT_EQ(ClockBody::dialDiameter(ClockLayout::analogSmall, 96, 96, true), 94.0);
    EXPECT_FALSE(ClockBody::dialDetailed(ClockLayout::analogBanner));
}

TEST(ClockBody, BannerColonBlinksOnlyWhenAllowed)
{
    const Theme theme = Theme::defaultTheme();
    const QDateTime odd = evening;            // :09
    const QDateTime even = evening.addSecs(1); // :10
    EXPECT_FALSE(ClockBody(WidgetSize::banner, odd, opts(false, true, true, true), theme).colonOn());
    EXPECT_TRUE(ClockBody(WidgetSize::banner, even, opts(false, true, true, true), theme).colonOn());
    // Two things hold the colon on at an odd second: the last constructor argument here, and
    // hidden seconds below. With seconds hidden the clock is renewed once a minute, so a colon
    // caught off would stay off that long.
    EXPECT_TRUE(ClockBody(WidgetSize::banner, odd, opts(false, true, true, true), theme, true).colonOn());
    EXPECT_TRUE(ClockBody(WidgetSize::banner, odd, opts(false, true, false, true), theme).colonOn());
}
