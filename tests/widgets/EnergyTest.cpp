/*
 * Tests the energy tile from its static helpers up to its view and its price editor. The helper
 * cases feed literal text, numbers and samples to EnergyWidget and check the results. The view
 * cases build an environment, either a still picture or a live surface with a monitor on a
 * scripted reading, then read the text back out of the laid-out body by element id. The editor
 * case writes through a binding onto a local instance, so what was stored can be looked at
 * directly.
 */
#include "widgets/energy/EnergyPriceSettings.h"
#include "widgets/energy/EnergyView.h"
#include "widgets/energy/EnergyWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "services/power/EnergyMonitor.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include "support/TestEnv.h"
#include <QTemporaryDir>
#include <cmath>

using namespace qv;

namespace {

QString shown(const EnergyView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

// The instance is made large, so a view built on this environment should be given the large size
// as well.
ViewEnvironment still(std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("energy"), WidgetSize::large, settings);
    return env;
}

} // namespace

TEST(EnergyWidget, PriceReadsOnlyPlainFiniteNumbersInRange)
{
    // Text that does not parse or lies outside 0 to 100 falls back to 0.35 and is not clamped: 100
    // is kept, 100.0001 becomes 0.35. An exponent such as 1e1 is accepted, while a leading space,
    // a decimal comma or hex is not.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"100", 100},   {"0", 0},        {"-0", 0},       {"12.5", 12.5}, {"1e1", 10},    {"100.5", 0.35},
        {"100.0001", 0.35}, {"-1", 0.35}, {"", 0.35},     {"abc", 0.35},  {"nan", 0.35},  {"inf", 0.35},
        {"1e400", 0.35}, {" 1", 0.35},   {"1,5", 0.35},   {"0x10", 0.35}, {"Infinity", 0.35},
    };
    for (const auto& c : cases) {
        WidgetSettings s{{QStringLiteral("pricePerKWh"), QString::fromLatin1(c.text)}};
        const double p = EnergyWidget::price(&s);
        EXPECT_EQ(p, c.expected) << c.text;
        // -0.0 == 0.0 holds, so the comparison above would let a negative zero through; the sign
        // needs its own check.
        EXPECT_FALSE(std::signbit(p)) << c.text;
    }
    EXPECT_EQ(EnergyWidget::price(nullptr), 0.35);
    WidgetSettings none;
    EXPECT_EQ(EnergyWidget::price(&none), 0.35);
}

TEST(EnergyWidget, StoredPriceIsShortestDecimalWithAFractionDigit)
{
    // The text keeps enough digits to tell neighbouring doubles apart, so 0.1 + 0.2 needs 17 of
    // them, and it avoids exponents, so 1e-7 is written out.
    const struct {
        double value;
        const char* text;
    } cases[] = {{12, "12.0"}, {0.35, "0.35"}, {-0.0, "0.0"}, {100, "100.0"}, {1e-7, "0.0000001"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& c : cases)
        EXPECT_EQ(EnergyWidget::storedPrice(c.value), QString::fromLatin1(c.text)) << c.value;
    for (double bad : {-1.0, 100.5, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(EnergyWidget::storedPrice(bad)) << bad;
}

TEST(EnergyWidget, ChartKeepsTheLastHourAndBreaksOnGaps)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    auto at = [&](double secondsAgo, double watts) { return EnergyLedger::Sample{now.addMSecs(qint64(-secondsAgo * 1000)), watts}; };
    // Six samples go in and four come out: the one 3601 s old has left the hour and the one 5 s
    // ahead of now is dropped. Their 9 W and 50 W must not count for the scale either, or top
    // would not be 1.
    const auto chart = EnergyWidget::liveChart({at(3601, 9), at(3600, 0.2), at(3575, 0.4), at(3549.9, 0.5), at(10, 0.3), at(-5, 50)}, now);
    ASSERT_EQ(chart.points.size(), 4);
    EXPECT_DOUBLE_EQ(chart.points[0].x, 0);     // exactly an hour old: the left edge
    EXPECT_TRUE(chart.points[0].moveTo);
    EXPECT_FALSE(chart.points[1].moveTo);       // 25 s later: joined
    EXPECT_TRUE(chart.points[2].moveTo);        // 25.1 s later: a new segment
    EXPECT_FALSE(chart.points[0].dot);
    EXPECT_TRUE(chart.points[3].dot);           // the newest
    EXPECT_EQ(chart.top, 1);                    // below 1 W scales against 1 W
    const auto single = EnergyWidget::liveChart({at(30, 5)}, now);
    ASSERT_EQ(single.points.size(), 1);
    EXPECT_TRUE(single.points[0].dot);
    EXPECT_EQ(EnergyWidget::demoChart().points.size(), 12);
}

TEST(EnergyView, StillsShowTheDemoFiguresAtTheTilesPrice)
{
    // 34.8 Wh is 0.0348 kWh: at the default 0.35 it costs 0.0122, shown as $0.01, and at 12 it
    // costs 0.4176, shown as $0.42.
    EnergyView view(WidgetSize::large, still());
    view.resize(360, 360);
    EXPECT_EQ(shown(view, "watts"), QStringLiteral("17.2 W"));
    EXPECT_EQ(shown(view, "detail0"), QStringLiteral("Today  34.8 Wh  \u00b7  $0.01"));
    EXPECT_EQ(shown(view, "detail1"), QStringLiteral("Adapter rated at 67 W"));
    EXPECT_EQ(shown(view, "caption"), QString());
    EnergyView priced(WidgetSize::large, still({{"pricePerKWh", "12"}}));
    priced.resize(360, 360);
    EXPECT_EQ(shown(priced, "detail0"), QStringLiteral("Today  34.8 Wh  \u00b7  $0.42"));
}

TEST(EnergyView, LiveTileSaysWhatTheMonitorKnows)
{
    // Declared before the monitor and the view, so it is destroyed after both and the history
    // file's folder outlasts them. The same order keeps the reading alive for the lambda that
    // captures it by reference.
    QTemporaryDir dir;
    EnergyReading reading;
    reading.source = EnergyReading::Source::mains;
    EnergyMonitor monitor(dir.filePath(QStringLiteral("power-history.json")), false, [&] { return reading; });
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("energy"), WidgetSize::large);
    EnergyView view(WidgetSize::large, env, nullptr, &monitor);
    view.resize(360, 360);
    EXPECT_EQ(shown(view, "message"), QStringLiteral("Reading\u2026"));
    EXPECT_EQ(shown(view, "detail0"), QStringLiteral("No energy measured today"));
    view.tick(QDateTime::currentDateTime());
    // The reading may land after tick returns, so it is polled for; the events processed next let
    // the view take it in before its text is read. It carries a source but no power figure, hence
    // the second message.
    ASSERT_TRUE(qv::test::waitUntil([&] { return monitor.reading().has_value(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(view, "message"), QStringLiteral("Power reading unavailable"));
}

TEST(EnergyPriceSettings, StoresValidPricesOnly)
{
    WidgetInstance stored = test::tileInstance(QStringLiteral("energy"), WidgetSize::large);
    // Getter and setter both work on the local instance, so a commit shows up in it at once.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    EnergyPriceSettings view(binding);
    EXPECT_EQ(view.field()->text(), QStringLiteral("0.35"));
    view.field()->setText(QStringLiteral("12"));
    view.commit();
    EXPECT_EQ(stored.setting(QStringLiteral("pricePerKWh")), QStringLiteral("12.0"));
    // A refused price leaves the stored text alone and puts the field back to the stored value.
    // The two formats differ: 12.0 in the settings, 12.00 in the field.
    for (const char* bad : {"100.5", "-1", "nan", "inf", "abc"}) {
        view.field()->setText(QString::fromLatin1(bad));
        view.commit();
        EXPECT_EQ(stored.setting(QStringLiteral("pricePerKWh")), QStringLiteral("12.0")) << bad;
        EXPECT_EQ(view.field()->text(), QStringLiteral("12.00")) << bad;
    }
}
