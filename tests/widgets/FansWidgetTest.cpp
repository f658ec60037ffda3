/*
 * Tests the fans tile, and its sharing of a sensor store with the temperatures tile, without real
 * hardware or waiting. Static helpers of FansWidget are checked on literal readings, and still
 * pictures are checked for their demo text. Live tiles draw on a LiveFanStore: a test sets the
 * next snapshot and the clock, shows a tile or gives it a new environment, and reads the text from
 * its layout. The store has to outlive the views that point to it, so each test declares it first.
 */
#include "widgets/fans/FansView.h"
#include "time/PacedTimelineView.h"
#include "widgets/fans/FansWidget.h"
#include "widgets/sensors/SensorsView.h"
#include "widgets/sensors/SensorsWidget.h"

#include "kit/Layout.h"
#include "services/sensors/SensorReader.h"
#include "services/sensors/SensorStore.h"
#include "time/PacedTimelineView.h"
#include "TileInstance.h"

#include <gtest/gtest.h>

using namespace qv;
using K = SensorReading::Kind;

namespace {

QString fanText(const kit::Layout& layout, const QString& id)
{
    return layout.textLines(id).join(u' ');
}

// No sensor store is set here, so the figures a view shows from this environment are its own demo
// ones.
ViewEnvironment fanPicture(const QString& kind, WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(kind, size, settings);
    return env;
}

// A store fed by a reader whose every read answers `next`, at once.
struct LiveFanStore {
    SensorSnapshot next;
    int reads = 0;
    // The one clock of reader and store; it stands still until a test moves it.
    double now = 10;
    // The third argument runs the work and hands over its result on the caller's stack, so a read
    // is finished when the request for it returns and tests can assert straight away. The lambdas
    // capture this, so a copied or moved struct would still call into the old one.
    SensorReader reader{[this] {
                            ++reads;
                            return next;
                        },
                        [this] { return now; },
                        [](QObject*, std::function<SensorSnapshot()> work, std::function<void(SensorSnapshot)> done) { done(work()); }};
    // Declared after the reader it points to, so it is destroyed before it.
    SensorStore store{&reader, [this] { return now; }};

    ViewEnvironment environment(const QString& kind, WidgetSize size)
    {
        ViewEnvironment env;
        env.fetchesLiveData = true;
        env.isLiveSurface = true;
        env.services.sensors = &store;
        env.widgetInstance = test::tileInstance(kind, size);
        return env;
    }
};

} // namespace

TEST(FansWidget, EmptyMachineSaysSoOnBothTiles)
{
    LiveFanStore live;
    FansView fans(WidgetSize::large, live.environment(FansWidget::kind, WidgetSize::large));
    SensorsView temps(WidgetSize::wide, live.environment(SensorsWidget::kind, WidgetSize::wide));
    EXPECT_EQ(fanText(fans.bodyLayout(), "status"), QStringLiteral("Reading\u2026"));
    fans.show();
    temps.show();
    // Both tiles share the store, and with the clock standing still the second one is served by
    // the read the first one caused.
    EXPECT_EQ(live.reads, 1);
    EXPECT_EQ(fanText(temps.bodyLayout(), "message"), QStringLiteral("No sensors on this computer"));
    EXPECT_EQ(fanText(fans.bodyLayout(), "status"), QStringLiteral("Fan readings unavailable"));
    EXPECT_FALSE(fans.spins());
}

TEST(FansWidget, EffortStatusAndTurns)
{
    using E = FansWidget::Effort;
    // A fan with a known maximum is judged by its share of it, one without by its rpm, with steps
    // at 2700 and, at the latest, 4800. In the last case 5000 rpm alone would be full, but the
    // other fan's 1000 / 5000 = 0.2 decides.
    const struct {
        QList<FanReading> fans;
        E effort;
    } cases[] = {
        {{}, E::off},
        {{{0, 0, 5000}, {1, 0, std::nullopt}}, E::off},
        {{{0, 2200, 5000}}, E::quiet},   // 0.44
        {{{0, 2250, 5000}}, E::working}, // 0.45
        {{{0, 4000, 5000}}, E::full},    // 0.8
        {{{0, 2699, std::nullopt}}, E::quiet},
        {{{0, 2700, std::nullopt}}, E::working},
        {{{0, 4800, std::nullopt}}, E::full},
        // A share wins over the rpm scale.
        {{{0, 5000, std::nullopt}, {1, 1000, 5000}}, E::quiet},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FansWidget::effort(c.fans), c.effort) << c.fans.size();

    // One snapshot is filled in step by step, so the order of these lines matters. Lacking fans is
    // reported once the hardware is known; until then, and when fans exist but gave no readings,
    // the readings are called unavailable.
    SensorSnapshot s;
    EXPECT_EQ(FansWidget::status(s), QStringLiteral("Reading\u2026"));
    s.sampledAt = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(FansWidget::status(s), QStringLiteral("Fan readings unavailable"));
    s.fanHardwareKnown = true;
    EXPECT_EQ(FansWidget::status(s), QStringLiteral("This computer cools silently without a fan"));
    s.hasFans = true;
    EXPECT_EQ(FansWidget::status(s), QStringLiteral("Fan readings unavailable"));

    EXPECT_EQ(FansWidget::temperatureText(49.2, QLocale::MetricSystem), QStringLiteral("49\u00B0C"));
    // 49.2 °C is 120.56 °F, shown as 121. Rounding to 49 before converting would give 120.2 and
    // show 120, so the rounding has to come last.
    EXPECT_EQ(FansWidget::temperatureText(49.2, QLocale::ImperialUSSystem), QStringLiteral("121\u00B0F"));
    // In plain proportion to the 1 s at 1860 rpm, 100 rpm would take 18.6 s and 30000 rpm 0.062 s;
    // the extremes are held to 12 s and 0.22 s instead.
    EXPECT_DOUBLE_EQ(FansWidget::turnSeconds(100), 12);
    EXPECT_DOUBLE_EQ(FansWidget::turnSeconds(1860), 1);
    EXPECT_DOUBLE_EQ(FansWidget::turnSeconds(30000), 0.22);
}

TEST(FansWidget, PicturesShowTheDemoAndStandStill)
{
    FansView large(WidgetSize::large, fanPicture(FansWidget::kind, WidgetSize::large));
    const auto& l = large.bodyLayout();
    EXPECT_EQ(fanText(l, "effort"), QStringLiteral("Quiet"));
    EXPECT_EQ(fanText(l, "rpm.0"), QStringLiteral("1860 RPM"));
    EXPECT_EQ(fanText(l, "share.0"), QStringLiteral("\u00B7 36%"));
    EXPECT_EQ(fanText(l, "rpm.1"), QStringLiteral("1935 RPM"));
    EXPECT_EQ(fanText(l, "share.1"), QStringLiteral("\u00B7 38%"));
    // Checked on the view and on its timeline, since a running timeline would keep asking for
    // frames of a picture that stands still.
    EXPECT_FALSE(large.spins());
    EXPECT_TRUE(large.spin()->paused());
    FansView small(WidgetSize::small, fanPicture(FansWidget::kind, WidgetSize::small));
    EXPECT_EQ(fanText(small.bodyLayout(), "speeds"), QStringLiteral("1860 \u00B7 1935"));
}

TEST(FansWidget, LiveFansSpinUnlessHeldAndManyScroll)
{
    LiveFanStore live;
    live.next.hasFans = live.next.fanHardwareKnown = true;
    for (int i = 0; i < 20; ++i) {
        // Both lists describe the same fans and are filled in step. At 1200 to 1219 of 5000 rpm
        // each share is about 0.24, which makes the effort quiet.
        live.next.fanReadings.push_back({i, 1200.0 + i, 5000});
        live.next.fans.push_back(1200.0 + i);
    }
    FansView tile(WidgetSize::large, live.environment(FansWidget::kind, WidgetSize::large));
    tile.show();
    EXPECT_TRUE(tile.spins());
    EXPECT_FALSE(tile.spin()->paused());
    EXPECT_LE(tile.spin()->interval(), 1.0 / 30 + 1e-9);
    EXPECT_GE(tile.spin()->interval(), 1.0 / 30 - 1e-9);
    EXPECT_EQ(fanText(tile.bodyLayout(), "effort"), QStringLiteral("Quiet"));
    // Twenty rows do not fit: they sit in the scrolling list.
    ASSERT_TRUE(tile.bodyLayout().frame(QStringLiteral("fanScroll")));

    // The fans still turn in the data; reduced motion alone must stop the drawing.
    ViewEnvironment held = live.environment(FansWidget::kind, WidgetSize::large);
    held.reduceMotion = true;
    tile.setEnvironment(held);
    EXPECT_FALSE(tile.spins());
    EXPECT_TRUE(tile.spin()->paused());

    // Time moves on so that the store does not answer with the snapshot it already holds, as it
    // does for a second tile at an unchanged clock.
    live.now += 3;
    for (auto& f : live.next.fanReadings)
        f.rpm = 0;
    for (auto& f : live.next.fans)
        f = 0;
    // A fresh environment without reduced motion, so the pause checked below comes from the fans
    // standing at 0 rpm and not from held motion.
    tile.setEnvironment(live.environment(FansWidget::kind, WidgetSize::large));
    EXPECT_EQ(fanText(tile.bodyLayout(), "effort"), QStringLiteral("Off"));
    EXPECT_TRUE(tile.spin()->paused());
}
