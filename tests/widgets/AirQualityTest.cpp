/*
 * Exercises the air quality tile from its number rules up to whole tiles fed by a service. Static
 * functions that give bands, chips and gauge fill are called directly. Snapshot tests pin the
 * clock, seed settings and read the texts back from the view's layout by id. Live tests hand the
 * view a service of their own, connect its change signal to the shared hub the view listens to,
 * and wait for the answer, which arrives asynchronously.
 */
#include "widgets/airquality/AirQualitySettingsView.h"
#include "widgets/airquality/AirQualityView.h"
#include "widgets/airquality/AirQualityWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "kit/Layout.h"
#include "parts/RollingNumber.h"
#include "parts/UnderGlowView.h"
#include "scene/Layer.h"
#include "services/weather/AirQualityService.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherHub.h"
#include "settings/Formatters.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"

#include <gtest/gtest.h>
#include <QTimeZone>

using namespace qv;

namespace {

// The pinned instant keeps time-dependent texts the same on any day. Settings go straight into the
// instance, so _hoverBar can open a readout without a mouse.
ViewEnvironment airCapture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone("Europe/Berlin"));
    env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), size, settings);
    return env;
}

// Wrapped lines are joined by a space. An id without lines gives an empty string, which the tests
// below take as "not shown".
QString airShown(const AirQualityView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

} // namespace

TEST(AirQualityWidget, BandEdgesChipsAndPollen)
{
    using B = WxAirQuality::Band;
    // The upper limit of a US band belongs to that band: 50 is still good and 51 fair, 150
    // moderate and 151 poor.
    const struct {
        int us;
        B band;
    } us[] = {{50, B::good}, {51, B::fair}, {150, B::moderate}, {151, B::poor}, {300, B::veryPoor}, {301, B::extreme}};
    for (const auto& c : us)
        EXPECT_EQ(AirQualityWidget::usBand(c.us), c.band) << c.us;

    // Concentration edges go the other way from the US index: 9.99 is good, while 10, the edge
    // itself, is already fair.
    AirReading r;
    r.pm10 = 16;
    r.pm25 = 9.99;
    EXPECT_EQ(AirQualityWidget::chips(r, 4)[0].band, B::good);
    r.pm25 = 10;
    EXPECT_EQ(AirQualityWidget::chips(r, 4)[0].band, B::fair);
    r.pm25 = 75;
    EXPECT_EQ(AirQualityWidget::chips(r, 4)[0].band, B::extreme);
    EXPECT_EQ(AirQualityWidget::chips(r, 4).size(), 2); // no ozone, no NO₂
    r.ozone = 71;
    r.no2 = 14;
    EXPECT_EQ(AirQualityWidget::chips(r, 4).size(), 4);
    // The second argument is a limit: with four concentrations set, 2 keeps the front of the list,
    // so PM10 stays second.
    const auto two = AirQualityWidget::chips(r, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].label, QStringLiteral("PM10"));

    // Here too an edge belongs to the higher level: 149.9 is level 3 and 150 is level 4.
    const struct {
        double value;
        int level;
    } pollen[] = {{0.5, 0}, {1, 1}, {15, 2}, {149.9, 3}, {150, 4}};
    for (const auto& p : pollen)
        EXPECT_EQ(AirQualityWidget::pollenLevel(p.value), p.level) << p.value;

    // The flag is true for the US scale. An index of 0 still fills 0.02 of the arc; on the US
    // scale 100 fills half, and 250 stops at 1 instead of running past the end.
    EXPECT_DOUBLE_EQ(AirQualityWidget::gaugeFill(0, false), 0.02);
    EXPECT_DOUBLE_EQ(AirQualityWidget::gaugeFill(100, true), 0.5);
    EXPECT_DOUBLE_EQ(AirQualityWidget::gaugeFill(250, true), 1);
}

TEST(AirQualityView, DemoLargeWithAnHourReadout)
{
    AirQualityView view(WidgetSize::large, airCapture(WidgetSize::large, {{"_hoverBar", "3"}}));
    view.resize(252, 252);
    EXPECT_EQ(airShown(view, QStringLiteral("value")), QStringLiteral("34"));
    EXPECT_EQ(airShown(view, QStringLiteral("title")), QStringLiteral("Fair"));
    EXPECT_EQ(airShown(view, QStringLiteral("place")), QStringLiteral("Berlin"));
    EXPECT_EQ(airShown(view, QStringLiteral("scale")), QStringLiteral("EU AQI"));
    // A chip's id contains its label, subscript included. Reading these bytes as Latin-1 instead
    // of UTF-8 would give an id that matches nothing.
    const struct {
        const char* chip;
        const char* value;
    } chips[] = {{"PM2.5", "10"}, {"PM10", "16"}, {"O\u2083", "71"}, {"NO\u2082", "14"}};
    for (const auto& c : chips)
        EXPECT_EQ(airShown(view, QStringLiteral("chip.") + QString::fromUtf8(c.chip)), QString::fromUtf8(c.value)) << c.chip;
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("readout")));

    // The demo reading has a US index: a click on the header shows it, a second one the EU index again.
    view.flipScale();
    EXPECT_EQ(airShown(view, QStringLiteral("value")), QStringLiteral("48"));
    EXPECT_EQ(airShown(view, QStringLiteral("scale")), QStringLiteral("US AQI"));
    view.flipScale();
    EXPECT_EQ(airShown(view, QStringLiteral("value")), QStringLiteral("34"));

    view.toggleExtras();
    EXPECT_EQ(airShown(view, QStringLiteral("uv")), QStringLiteral("4.2 \u00B7 Moderate"));
}

// The readout names the hour of its bar from the local hour's start, also
// where the zone's offset is no whole number of hours.
TEST(AirQualityView, TheReadoutsHourStartsOnTheLocalHour)
{
    const test::ScopedZone zone("Asia/Kathmandu"); // 09:30 in Berlin is 14:15 here
    AirQualityView view(WidgetSize::large, airCapture(WidgetSize::large, {{"_hoverBar", "3"}}));
    view.resize(252, 252);
    // The bars start at the running local hour, 14:00, so bar 3 begins at 17:00. Rounding in UTC
    // would turn 08:30 into 08:00, which is 13:45 here, and the readout would name 16:45.
    const QDateTime third(QDate(2026, 12, 17), QTime(17, 0), QTimeZone("Asia/Kathmandu"));
    EXPECT_EQ(airShown(view, QStringLiteral("readout.when")),
              Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(third));
}

TEST(AirQualityView, SeedsOutsideTheBarsAndOtherScaleSpellings)
{
    AirQualityView outside(WidgetSize::large, airCapture(WidgetSize::large, {{"_hoverBar", "99"}}));
    outside.resize(252, 252);
    // The seed is kept as given, not clamped to the last bar; just the readout is withheld.
    EXPECT_EQ(outside.hoveredBar(), 99);
    EXPECT_FALSE(outside.bodyLayout().frame(QStringLiteral("readout")));

    // The stored scale is case-sensitive: "us" gives the US index 48, while "US" is not recognised
    // and falls back to the EU index 34.
    AirQualityView us(WidgetSize::large, airCapture(WidgetSize::large, {{"scale", "us"}}));
    us.resize(252, 252);
    EXPECT_EQ(airShown(us, QStringLiteral("value")), QStringLiteral("48"));
    AirQualityView other(WidgetSize::large, airCapture(WidgetSize::large, {{"scale", "US"}}));
    other.resize(252, 252);
    EXPECT_EQ(airShown(other, QStringLiteral("value")), QStringLiteral("34"));
}

TEST(AirQualityView, RefreshIsKeyedOnTheWholePlace)
{
    ViewEnvironment env;
    // The key joins the loc setting, latitude and longitude. The name is left out, so renaming a
    // place does not change it.
    env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large,
                                            {{"loc", "custom"}, {"locName", "A"}, {"locLat", "48.137"}, {"locLon", "11.576"}});
    AirQualityView view(WidgetSize::large, env);
    EXPECT_EQ(view.refreshKey(), QStringLiteral("custom|48.137|11.576"));
    // Same latitude, another longitude: a new place.
    env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large,
                                            {{"loc", "custom"}, {"locName", "B"}, {"locLat", "48.137"}, {"locLon", "2.35"}});
    view.setEnvironment(env);
    EXPECT_EQ(view.refreshKey(), QStringLiteral("custom|48.137|2.35"));
}

TEST(AirQualitySettingsView, ScaleStartsOnEu)
{
    // No scale is stored, so the selector must show its default. The binding refers to this local,
    // which therefore has to outlive the view.
    WidgetInstance instance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large);
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    AirQualitySettingsView view(binding);
    ASSERT_NE(view.scale(), nullptr);
    EXPECT_EQ(view.scale()->selectedValue(), QStringLiteral("eu"));
}

// Live tiles of places whose answers lack values or hold impossible ones: a
// missing concentration has no chip, a missing hour is a gap at its place,
// and an impossible index is said to be wrong instead of drawn.
TEST(AirQualityView, LiveAnswersShowNoMadeUpReadings)
{
    // Fresh data and preferences keep settings of other tests out. The final reset removes the
    // host override, which would otherwise outlast the server.
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::airQuality), server.origin().toString());
    const QString hour = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH"));
    // The host's own service, announcing its changes as the application's do.
    AirQualityService air;
    QObject::connect(&air, &AirQualityService::changed, &WeatherHub::shared(), &WeatherHub::notify);
    // The answer is in place before the view exists, so the first request already meets it. Each
    // call uses another latitude, so a reading held for an earlier tile cannot stand in for the
    // new answer.
    auto tile = [&](const char* lat, const QByteArray& answer, const QString& hoverBar) {
        server.serve(QStringLiteral("/v1/air-quality"), answer);
        ViewEnvironment env;
        env.services.airQuality = &air;
        env.services.weatherChanges = &WeatherHub::shared();
        env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large,
                                                {{"loc", "custom"}, {"locName", "Testville"}, {"locLat", QString::fromLatin1(lat)},
                                                 {"locLon", "-65.4321"}, {"_hoverBar", hoverBar}});
        auto view = std::make_unique<AirQualityView>(WidgetSize::large, env);
        view->resize(252, 252);
        return view;
    };
    // pm2_5 is absent and pm10 is a string, and both count as missing. In the hourly list null
    // stands at index 1 and 44 at index 3, so bar 3 must still read 44.
    const QByteArray gaps = QStringLiteral(R"({"current":{"time":"%1:00","european_aqi":30,"pm10":"21"},
        "hourly":{"time":["%1:00","x","y","z"],"european_aqi":[30,null,"41",44]}})").arg(hour).toUtf8();
    const auto gappy = tile("11.1111", gaps, QStringLiteral("1"));
    // Without this wait the empty chips below would pass merely because no answer had come yet.
    ASSERT_TRUE(test::waitUntil([&] { return !airShown(*gappy, QStringLiteral("value")).isEmpty(); }));
    EXPECT_EQ(airShown(*gappy, QStringLiteral("value")), QStringLiteral("30"));
    EXPECT_EQ(airShown(*gappy, QStringLiteral("chip.PM2.5")), QString());
    EXPECT_EQ(airShown(*gappy, QStringLiteral("chip.PM10")), QString());
    // The second bar is the gap: its readout names the hour and no value.
    EXPECT_TRUE(gappy->bodyLayout().frame(QStringLiteral("readout")));
    EXPECT_EQ(airShown(*gappy, QStringLiteral("readout.value")), QStringLiteral("\u2014"));
    gappy->hoverBar(3);
    EXPECT_EQ(airShown(*gappy, QStringLiteral("readout.value")), QStringLiteral("44")); // not moved up to the gap

    // The wait is for the message, because an empty value alone is also what a tile shows before
    // its answer arrives.
    const auto negative = tile("22.2222", QByteArray(R"({"current":{"european_aqi":-80,"pm2_5":-20,"pm10":-1e300}})"), QString());
    ASSERT_TRUE(test::waitUntil([&] { return !airShown(*negative, QStringLiteral("message")).isEmpty(); }));
    EXPECT_EQ(airShown(*negative, QStringLiteral("message")), QStringLiteral("The air data for this place cannot be right."));
    EXPECT_EQ(airShown(*negative, QStringLiteral("value")), QString());

    const auto huge = tile("33.3333", QByteArray(R"({"current":{"european_aqi":999999}})"), QString());
    ASSERT_TRUE(test::waitUntil([&] { return !airShown(*huge, QStringLiteral("message")).isEmpty(); }));
    EXPECT_EQ(airShown(*huge, QStringLiteral("value")), QString());

    // The readings are the handed service's: the process's own never asked.
    EXPECT_TRUE(air.reading(11.1111, -65.4321));
    EXPECT_FALSE(AirQualityService::shared().reading(11.1111, -65.4321));
    Preferences::resetStandard();
}

// A tile reaches only the services it is handed: one handed none asks no host
// and shows no reading, though the process has a service of its own.
TEST(AirQualityView, ATileHandedNoServiceAsksNothing)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::airQuality), server.origin().toString());
    // A good answer lies ready, so a request that did go out would be counted and could show 30.
    server.serve(QStringLiteral("/v1/air-quality"), QByteArray(R"({"current":{"european_aqi":30}})"));
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large,
                                            {{"loc", "custom"}, {"locName", "Nowhere"}, {"locLat", "44.4444"},
                                             {"locLon", "-65.4321"}});
    AirQualityView view(WidgetSize::large, env);
    view.resize(252, 252);
    view.show();
    // The condition never holds, so this runs the event loop for 500 ms and gives a stray request
    // time to reach the server.
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(server.count(QStringLiteral("/v1/air-quality")), 0);
    EXPECT_EQ(airShown(view, QStringLiteral("value")), QString());
    Preferences::resetStandard();
}

// Where motion plays, a new reading rolls the index and eases the arc over
// 0.8 s, and the gauge's glow breathes on the overlay's layer at most twelve
// times a second; the desk at rest holds the glow still.
TEST(AirQualityView, ANewReadingRollsAndEasesAndTheGlowBreathesOnlyWhereMotionPlays)
{
    // The service's fetch function holds this reading by reference, so changing euAQI later
    // changes what the next fetch returns. It must outlive the service.
    AirReading reading = AirReading::demo();
    reading.euAQI = 30;
    reading.usAQI.reset();
    AirQualityService air([&](double, double) -> QCoro::Task<AirAnswer> { co_return AirAnswer{reading, false}; });
    QObject::connect(&air, &AirQualityService::changed, &WeatherHub::shared(), &WeatherHub::notify);
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.animationPace = AnimationPace::smooth();
    env.services.airQuality = &air;
    env.services.weatherChanges = &WeatherHub::shared();
    env.widgetInstance = test::tileInstance(QStringLiteral("airquality"), WidgetSize::large,
                                            {{"loc", "custom"}, {"locName", "Testville"}, {"locLat", "55.5555"},
                                             {"locLon", "-65.4321"}});
    AirQualityView view(WidgetSize::large, env);
    // The animations take their time from this variable. It stays 0 until the second reading is
    // in, so both movements start at 0.
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(252, 252);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return airShown(view, QStringLiteral("value")) == QStringLiteral("30"); }));

    ASSERT_TRUE(view.glowBreathes());
    ASSERT_TRUE(view.glow() && view.glow()->isVisible());
    const LayerAnimation* breath = view.glow()->glow()->animation(QStringLiteral("breathe"));
    ASSERT_TRUE(breath);
    // One breath is a full turn of a sine at 1.1 radians a second, about 5.71 s. A quarter of the
    // way in, at about 1.43 s, the opacity is 0.15.
    EXPECT_NEAR(breath->duration, 2 * M_PI / 1.1, 1e-9);
    EXPECT_LE(breath->preferredFrameRateRange.maximum, 12);
    EXPECT_NEAR(UnderGlowView::opacityAt({}, breath->duration / 4), 0.15, 1e-9);

    reading.euAQI = 60;
    // A time two hours ahead makes the held reading stale, so it is fetched again. The coordinates
    // must match the tile's.
    air.refreshIfStale(55.5555, -65.4321, QDateTime::currentDateTime().addSecs(7200));
    ASSERT_TRUE(test::waitUntil([&] { return airShown(view, QStringLiteral("value")) == QStringLiteral("60"); }));
    // The cast gives null when nothing is kept under the key and also when the type differs, so
    // one assertion covers both.
    const auto fill = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("fill")));
    const auto number = std::dynamic_pointer_cast<RollingNumber>(view.motion().existing(QStringLiteral("value")));
    ASSERT_TRUE(fill && number);
    const double to = AirQualityWidget::gaugeFill(60, false);
    // Half of the 0.8 s has passed, so the fill lies strictly between those of 30 and 60. At 0.81
    // it equals the target exactly.
    t = 0.4;
    EXPECT_GT(fill->valueAt(t), AirQualityWidget::gaugeFill(30, false));
    EXPECT_LT(fill->valueAt(t), to);
    EXPECT_TRUE(number->movingAt(0.1));
    t = 0.81;
    EXPECT_DOUBLE_EQ(fill->valueAt(t), to);

    // The desk at rest: the glow stands still in the drawing, nothing breathes.
    env.animationPace = AnimationPace::paused();
    // The reading is unchanged and just the pace differs. The glow view is hidden, not removed, so
    // glow() must still return it.
    view.setEnvironment(env);
    EXPECT_FALSE(view.glowBreathes());
    EXPECT_FALSE(view.glow()->isVisible());
}
