/*
 * Checks the energy figures in two stages: the plain functions that turn numbers into text and
 * points, then the view that listens to a meter. The view tests drive a meter whose processor
 * time, memory and clock are supplied by lambdas, so a test moves time by changing a field and
 * then calls the meter itself. Showing the view starts the meter's timer; hiding or deleting it
 * stops the timer.
 */
#include "services/energy/AppEnergyMeter.h"
#include "settings/Localization.h"
#include "ui/design/EnergyFigures.h"
#include "ui/design/EnergyUsageView.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(EnergyFigures, Texts)
{
    // The number of decimals follows the value before rounding: 9.96 is under 10, so it keeps one
    // decimal and reads 10.0, while 10 itself has none.
    EXPECT_EQ(EnergyFigures::percent(9.96), QStringLiteral("10.0 %"));
    EXPECT_EQ(EnergyFigures::percent(9.94), QStringLiteral("9.9 %"));
    EXPECT_EQ(EnergyFigures::percent(10), QStringLiteral("10 %"));
    EXPECT_EQ(EnergyFigures::percent(123.4), QStringLiteral("123 %"));
    EXPECT_EQ(EnergyFigures::memoryLine(211.5), QStringLiteral("212 MB of memory"));
    EXPECT_EQ(EnergyFigures::memoryLine(0), QStringLiteral("0 MB of memory"));

    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {25, "1 min"}, {59 * 60, "59 min"}, {3 * 3600 + 10 * 60, "3 hr, 10 min"}, {3600, "1 hr, 0 min"},
    };
    // Seconds are cut to whole minutes but raised to at least one: 25 s gives "1 min", and 11400 s
    // gives 3 hours and 10 minutes.
    for (const Case& c : cases)
        EXPECT_EQ(EnergyFigures::duration(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    EXPECT_EQ(EnergyFigures::closedNote(25), QStringLiteral("Average over the last 1 min."));
    EXPECT_EQ(EnergyFigures::duration(qQNaN()), QString());
}

TEST(EnergyFigures, Sparkline)
{
    const QSizeF canvas(220, 22);
    // Readings at most 1 are drawn against a scale of 1.
    QList<QPointF> p = EnergyFigures::sparkline({0, 0.5, 1}, canvas);
    ASSERT_EQ(p.size(), 3);
    EXPECT_DOUBLE_EQ(p[0].y(), 21);
    // The 22 high canvas keeps a margin of 1 above and below, so 0.5 lands at 22 - 20 * 0.5 - 1 =
    // 11.
    EXPECT_DOUBLE_EQ(p[1].y(), 11);
    EXPECT_DOUBLE_EQ(p[2].y(), 1);
    EXPECT_DOUBLE_EQ(p[1].x(), 220.0 / 44);
    // A larger reading sets the scale; 45 readings reach the right edge.
    QList<double> many(45, 2.0);
    many[10] = 8;
    p = EnergyFigures::sparkline(many, canvas);
    EXPECT_DOUBLE_EQ(p.last().x(), 220);
    EXPECT_DOUBLE_EQ(p[10].y(), 1);
    // With 8 as the scale, a reading of 2 fills a quarter of the height: 22 - 5 - 1 = 16.
    EXPECT_DOUBLE_EQ(p[0].y(), 22 - 20 * 0.25 - 1);
}

struct FakeEnergyMeter {
    double cpu = 0, now = 0;
    // The lambdas read cpu and now through this, so the struct has to stay where it was built.
    // Both fields are declared before meter and therefore hold their zeros when it is constructed.
    AppEnergyMeter meter{{[this] { return cpu; }, [] { return std::optional<qint64>(100 << 20); }, [this] { return now; }}};
};

TEST(EnergyUsageView, FollowsTheMeter)
{
    FakeEnergyMeter f;
    EnergyUsageView view(f.meter, Theme::windowChrome(false, false));
    EXPECT_EQ(view.closedValue(), QStringLiteral("\u2013"));
    EXPECT_TRUE(view.closedDetail().startsWith(QStringLiteral("Close this window")));
    EXPECT_EQ(view.sparkline(), nullptr);

    // Shown, hidden and shown again: one timer at any time.
    view.show();
    EXPECT_EQ(f.meter.timerCount(), 1);
    EXPECT_EQ(view.memoryText(), QStringLiteral("100 MB of memory"));
    view.hide();
    EXPECT_EQ(f.meter.timerCount(), 0);
    view.show();
    view.show();
    EXPECT_EQ(f.meter.timerCount(), 1);

    f.now += 2;
    f.cpu += 0.1;
    f.meter.sample();
    // 0.1 s of processor time over 2 s of clock time is 5 %.
    EXPECT_EQ(view.liveValue(), QStringLiteral("5.0 %"));
    EXPECT_EQ(view.sparkline(), nullptr) << "one reading draws no line";
    f.now += 2;
    f.meter.sample();
    EXPECT_NE(view.sparkline(), nullptr);

    // The closed average needs both calls, since it spans the time between them: 9 s of processor
    // time over 90 s gives 10 %, and the 90 s are cut to 1 min.
    f.meter.windowClosed(f.now);
    f.now += 90;
    f.cpu += 9;
    f.meter.windowOpened(f.now);
    EXPECT_EQ(view.closedValue(), QStringLiteral("10 %"));
    EXPECT_EQ(view.closedDetail(), QStringLiteral("Average over the last 1 min."));
}

// Another page replaces the one that shows the figures: sampling stops.
TEST(EnergyUsageView, ADeletedViewStopsSampling)
{
    FakeEnergyMeter f;
    auto view = std::make_unique<EnergyUsageView>(f.meter, Theme::windowChrome(true, false));
    view->show();
    EXPECT_EQ(f.meter.timerCount(), 1);
    view.reset();
    EXPECT_EQ(f.meter.timerCount(), 0);
}

} // namespace
} // namespace qv
