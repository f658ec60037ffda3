/*
 * Checks the temperature tile: units, rounding and bars as pure functions, then pictures, live
 * tiles and the settings view. Live tiles get their numbers from a store over a real reader whose
 * hardware read, clock and background runner are replaced by functions of the test, so a refresh
 * is complete when it returns. Counts of reads and layouts show when the hardware is asked and
 * when the tile is laid out again. The settings view works on an instance the test holds.
 */
#include "widgets/sensors/SensorsSettingsView.h"
#include "widgets/sensors/SensorsView.h"
#include "widgets/sensors/SensorsWidget.h"

#include "kit/Layout.h"
#include "services/sensors/SensorReader.h"
#include "services/sensors/SensorStore.h"
#include "TileInstance.h"
#include "ui/kit/SegmentedSelector.h"

#include <gtest/gtest.h>
#include <QAbstractButton>

using namespace qv;
using K = SensorReading::Kind;

namespace {

// Joins the lines of one part, so the checks don't depend on line breaks.
QString sensorText(const kit::Layout& layout, const QString& id)
{
    return layout.textLines(id).join(u' ');
}

ViewEnvironment sensorPicture(const QString& kind, WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(kind, size, settings);
    return env;
}

// A store fed by a reader whose every read answers `next`, at once.
struct LiveStore {
    SensorSnapshot next;
    int reads = 0;
    double now = 10;
    // The three functions are the read, the clock and the runner. The runner calls `work` and
    // hands its result to `done` in place, so no thread or event loop is needed. They capture
    // `this`, so the struct must stay where it was built.
    SensorReader reader{[this] {
                            ++reads;
                            return next;
                        },
                        [this] { return now; },
                        [](QObject*, std::function<SensorSnapshot()> work, std::function<void(SensorSnapshot)> done) { done(work()); }};
    // Takes the reader's address and so has to be declared after it.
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

TEST(SensorsWidget, UnitsDegreesAndBars)
{
    using U = SensorsWidget::Unit;
    // "auto" follows the system: the US one gives Fahrenheit, the metric and UK ones Celsius. A
    // stored word that isn't known exactly counts as auto, which is why "kelvin" gives Fahrenheit
    // on a US system.
    const struct {
        QString stored;
        QLocale::MeasurementSystem system;
        U unit;
    } units[] = {
        {"auto", QLocale::MetricSystem, U::celsius},       {"auto", QLocale::ImperialUSSystem, U::fahrenheit},
        {"celsius", QLocale::ImperialUSSystem, U::celsius}, {"fahrenheit", QLocale::MetricSystem, U::fahrenheit},
        {"Celsius", QLocale::MetricSystem, U::celsius},    {"kelvin", QLocale::ImperialUSSystem, U::fahrenheit},
        {"", QLocale::ImperialUKSystem, U::celsius},
    };
    for (const auto& c : units)
        EXPECT_EQ(SensorsWidget::unit(c.stored, c.system), c.unit) << qPrintable(c.stored);

    // Conversion comes before rounding: 48.6 °C is 119.48 °F and shows 119°. Converting the
    // rounded 49 would give 120.2 and show 120°.
    EXPECT_EQ(SensorsWidget::degrees(48.6, U::celsius), QStringLiteral("49\u00B0"));
    EXPECT_EQ(SensorsWidget::degrees(48.5, U::celsius), QStringLiteral("49\u00B0"));
    EXPECT_EQ(SensorsWidget::degrees(48.6, U::fahrenheit), QStringLiteral("119\u00B0"));

    // Each kind has its own range: 35 to 90 for soc, 22 to 40 for battery, 28 to 65 for storage.
    // So 62.5 on soc is 27.5 / 55 = 0.5. Readings above the range fill the bar, and NaN leaves it
    // empty instead of spreading into the drawing.
    const struct {
        SensorReading reading;
        double fraction;
    } bars[] = {
        {{K::soc, 35, 1}, 0}, {{K::soc, 62.5, 1}, 0.5}, {{K::soc, 90, 1}, 1}, {{K::soc, 120, 1}, 1},
        {{K::battery, 29.4, 2}, 7.4 / 18}, {{K::storage, 36.1, 1}, 8.1 / 37}, {{K::soc, std::nan(""), 1}, 0},
    };
    for (const auto& c : bars)
        EXPECT_NEAR(SensorsWidget::fraction(c.reading), c.fraction, 1e-9) << c.reading.celsius;
    EXPECT_EQ(SensorsWidget::heat(1).name(), SensorsWidget::hot().name());
}

TEST(SensorsWidget, PicturesShowTheDemoInTheChosenUnit)
{
    // The battery row shows that the demo keeps unrounded readings: 29 °C would be 84.2 °F and
    // read 84°, not 85°.
    for (const auto& [unit, hero, letter, rows] :
         {std::tuple{"celsius", "49\u00B0", "C", QStringList{"49\u00B0", "29\u00B0", "36\u00B0"}},
          std::tuple{"fahrenheit", "119\u00B0", "F", QStringList{"119\u00B0", "85\u00B0", "97\u00B0"}}}) {
        SensorsView view(WidgetSize::large, sensorPicture(SensorsWidget::kind, WidgetSize::large, {{"unit", unit}}));
        const auto& l = view.bodyLayout();
        EXPECT_EQ(sensorText(l, "hero.value"), QString::fromUtf8(hero));
        EXPECT_EQ(sensorText(l, "hero.unit"), QString::fromUtf8(letter));
        EXPECT_EQ((QStringList{sensorText(l, "row.soc"), sensorText(l, "row.battery"), sensorText(l, "row.storage")}), rows);
        EXPECT_EQ(sensorText(l, "fans"), QStringLiteral("Fanless"));
    }
    SensorsView hidden(WidgetSize::large, sensorPicture(SensorsWidget::kind, WidgetSize::large, {{"fans", "no"}}));
    EXPECT_FALSE(hidden.bodyLayout().frame(QStringLiteral("fans")));
    SensorsView wide(WidgetSize::wide, sensorPicture(SensorsWidget::kind, WidgetSize::wide));
    EXPECT_TRUE(wide.bodyLayout().frame(QStringLiteral("row.storage")));
}

TEST(SensorsWidget, ReadsHardwareOnlyWhenLiveAndAllowed)
{
    LiveStore live;
    live.next.temperatures = {{K::storage, 40.6, 1}};
    {
        // A preview (not live), and a live tile whose sampling is switched off: the demo, no read.
        ViewEnvironment preview = live.environment(SensorsWidget::kind, WidgetSize::small);
        preview.fetchesLiveData = false;
        SensorsView a(WidgetSize::small, preview);
        a.show();
        ViewEnvironment held = live.environment(SensorsWidget::kind, WidgetSize::small);
        held.hardwareSamplingAllowed = false;
        SensorsView b(WidgetSize::small, held);
        b.show();
        // Both tiles were shown, so it is the environment and not visibility that held back the
        // read.
        EXPECT_EQ(live.reads, 0);
        EXPECT_TRUE(b.showsDemo());
        EXPECT_EQ(sensorText(b.bodyLayout(), "hero.value"), QStringLiteral("49\u00B0"));
    }
    SensorsView tile(WidgetSize::small, live.environment(SensorsWidget::kind, WidgetSize::small));
    // Before it is shown, a live tile has no reading and says so instead of showing the demo.
    EXPECT_EQ(sensorText(tile.bodyLayout(), "message"), QStringLiteral("Reading\u2026"));
    // Showing causes the one read, which is answered in place, so the value can be checked at
    // once.
    tile.show();
    EXPECT_EQ(live.reads, 1);
    // Only a storage reading: the hero shows it, in °C by the setting.
    EXPECT_EQ(sensorText(tile.bodyLayout(), "hero.value").left(2), QStringLiteral("41"));
    const int layouts = tile.layouts();
    live.now += 3;
    // In eighths of a degree 40.6 is 324.8 and 40.62 is 324.96; both round to 325.
    live.next.temperatures[0].celsius = 40.62; // the same on screen: 41°, 105°F, 325 eighths
    live.store.refresh();
    EXPECT_EQ(live.reads, 2);
    // The read did take place, so an unchanged count means the tile compared what it would show
    // and skipped the layout.
    EXPECT_EQ(tile.layouts(), layouts);

    live.now += 3;
    live.next = SensorSnapshot();
    // An empty machine after a reading: the reader keeps the temperatures.
    live.store.refresh();
    EXPECT_EQ(sensorText(tile.bodyLayout(), "hero.value").left(2), QStringLiteral("41"));
}


TEST(SensorsWidget, SettingsStartOnTheDefaultsAndWriteOnlyTheKeyPicked)
{
    WidgetInstance stored = test::tileInstance(SensorsWidget::kind, WidgetSize::large);
    // No map at all, as opposed to an empty one: the selectors must find their defaults without
    // it.
    stored.settings.reset();
    // The first function hands out a copy of `stored`, the second replaces it, so each click can
    // be checked in `stored`.
    SensorsSettingsView view({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
    EXPECT_EQ(view.unit()->selectedValue(), QStringLiteral("auto"));
    EXPECT_EQ(view.fans()->selectedValue(), QStringLiteral("show"));
    view.unit()->button(QStringLiteral("fahrenheit"))->click();
    ASSERT_TRUE(stored.settings);
    // The whole map is compared, so a default written along for the fans would show up here.
    EXPECT_EQ(*stored.settings, (WidgetSettings{{QStringLiteral("unit"), QStringLiteral("fahrenheit")}}));
    view.fans()->button(QStringLiteral("hide"))->click();
    EXPECT_EQ(stored.settings->value(QStringLiteral("fans")), QStringLiteral("hide"));

    // A stored unit outside the three selects none; the tile reads it as auto.
    stored.settings = WidgetSettings{{QStringLiteral("unit"), QStringLiteral("kelvin")}};
    // A second view is built because the stored unit was changed behind the first one's back.
    SensorsSettingsView odd({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
    EXPECT_EQ(odd.unit()->selectedValue(), QString());
}
