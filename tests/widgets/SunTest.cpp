/*
 * Checks the sun tile from its plain calculations up to the shown widget. The first tests call
 * static functions with a fixed time, zone and place, then the curve is tested as a bare struct,
 * and later tests build real views and read back the text of their laid-out bodies. Tests that
 * need a certain language, time zone or data folder hold a scoped object for it, because those
 * settings belong to the whole process. The last tests send host lookups to a closed local port,
 * so that failure comes without a network, and wait for the asynchronous result.
 */
#include "widgets/sun/SunPathCurve.h"
#include "widgets/sun/SunSettingsView.h"
#include "widgets/sun/SunView.h"
#include "widgets/sun/SunWidget.h"

#include "../support/ScopedZone.h"
#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "platform/GeoLocationProvider.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/MinutePaints.h"
#include "time/SnapshotClock.h"
#include "parts/WidgetNotice.h"
#include "services/weather/WeatherService.h"
#include "support/LocalHttpServer.h"
#include "widgets/common/PlaceSettingsView.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace qv;

namespace {

// Builds a picture environment whose clock stands at 11:00 Berlin time on 17 December 2026, so
// expected dates and times do not depend on when the test runs. Extra settings, such as the
// "_days" seed, go straight into the tile instance.
ViewEnvironment sunCapture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = QDateTime(QDate(2026, 12, 17), QTime(11, 0), QTimeZone("Europe/Berlin"));
    env.widgetInstance = test::tileInstance(QStringLiteral("sun"), size, settings);
    return env;
}

// Joins the lines of one text with spaces, so an expectation holds whether or not the layout
// wrapped it.
QString shown(const SunView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

} // namespace

namespace {

// The interface language and region a test runs in.
struct SunLocale {
    // The language and region are put in place before the two resets, so that whatever is read
    // after them follows the new values.
    SunLocale(const char* language, const char* region)
    {
        qputenv("QVX_LANGUAGE", language);
        Localization::setSystemLocaleForTesting(QString::fromLatin1(region));
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    // Also runs when a failed ASSERT leaves the test early, so the locale does not reach the next
    // test. It clears the settings instead of restoring earlier ones, so two of these must not be
    // nested.
    ~SunLocale()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::setSystemLocaleForTesting(QString());
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
};

} // namespace

TEST(SunWidget, ChangeAndDurationTexts)
{
    // The sign picks the wording and the size becomes at most two units: 3725 s is 1h 2m 5s and
    // loses its seconds, while 125 s keeps them as 2m 5s. A change below one second, here 0.4, and
    // NaN both count as no change.
    const struct {
        double delta;
        const char* change;
        const char* versus;
    } cases[] = {
        {-125, "2m 5s shorter than yesterday", "\u22122m 5s vs. yesterday"},
        {0.4, "As long as yesterday", "\u00B10 vs. yesterday"},
        {3725, "1h 2m longer than yesterday", "+1h 2m vs. yesterday"},
        {-90, "1m 30s shorter than yesterday", "\u22121m 30s vs. yesterday"},
        {5.2, "5s longer than yesterday", "+5s vs. yesterday"},
        {std::nan(""), "As long as yesterday", "\u00B10 vs. yesterday"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SunWidget::changeText(c.delta), QString::fromUtf8(c.change)) << c.delta;
        EXPECT_EQ(SunWidget::versusText(c.delta), QString::fromUtf8(c.versus)) << c.delta;
    }
    // 60629 s is 16h 50m 29s; the seconds are dropped, and zero still gives a text.
    EXPECT_EQ(SunWidget::duration(16 * 3600 + 50 * 60 + 29, false), QStringLiteral("16h 50m"));
    EXPECT_EQ(SunWidget::duration(0, false), QStringLiteral("0m"));
    // Browsing adds the step to the offset and holds the result within 183 days either way: 180 +
    // 200 = 380 becomes 183, and -183 - 1 = -184 stays at -183.
    EXPECT_EQ(SunWidget::browse(180, 200), 183);
    EXPECT_EQ(SunWidget::browse(-183, -1), -183);
    EXPECT_EQ(SunWidget::browse(0, std::numeric_limits<int>::max()), 183);
}

TEST(SunWidget, PolarDayHasNoEventsAndFullWindow)
{
    const QTimeZone utc("UTC");
    const QDateTime june(QDate(2026, 6, 25), QTime(12, 0), utc);
    // At latitude 78 in June the sun does not set, so there is no sunrise or sunset to bound the
    // window, and it spans the whole day from 0 to 1. Yesterday was just as long, hence a change
    // of 0.
    const auto d = SunWidget::day(june, june, utc, 78.22, 15.65, 0);
    EXPECT_TRUE(d.today.isMidnightSun());
    EXPECT_EQ(SunWidget::polarLine(d.today), QStringLiteral("The sun stays up all day"));
    EXPECT_EQ(d.window, std::make_pair(0.0, 1.0));
    EXPECT_EQ(d.dayLength, 86400);
    EXPECT_EQ(d.delta, 0);
    EXPECT_FALSE(d.next);
    // A missing event is shown as a dash instead of a time.
    EXPECT_EQ(SunWidget::clock(d.today.sunrise, utc), QStringLiteral("\u2013"));
    // 97 heights make 96 equal steps with both ends of the day included; the curve tests below use
    // the same count.
    EXPECT_EQ(d.heights.size(), 97);
    // Browsing: no marker and no next event.
    const auto browsed = SunWidget::day(june, june.addDays(3), utc, 52.52, 13.405, 3);
    EXPECT_FALSE(browsed.marker);
    EXPECT_FALSE(browsed.next);
}

TEST(SunWidget, NextEventSkipsPassedTimes)
{
    const SunLocale german("de", "de_DE");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime six(QDate(2026, 6, 21), QTime(6, 0), berlin);
    // At 06:00 the sunrise of 04:44 has passed, so the search must move on to the sunset. The
    // first member of the pair is true for a sunrise.
    const auto d = SunWidget::day(six, six, berlin, 52.52, 13.405, 0);
    ASSERT_TRUE(d.next);
    EXPECT_FALSE(d.next->first); // the sunset comes next
    EXPECT_EQ(SunWidget::clock(d.next->second, berlin), QStringLiteral("21:34"));
    const QDateTime late(QDate(2026, 6, 21), QTime(23, 0), berlin);
    const auto after = SunWidget::day(late, late, berlin, 52.52, 13.405, 0);
    ASSERT_TRUE(after.next);
    EXPECT_TRUE(after.next->first); // tomorrow's sunrise
    // The marker is the fraction of the day gone by, 23 of 24 hours; this date has no clock change
    // that would alter the divisor.
    EXPECT_NEAR(*after.marker, 23.0 / 24, 1e-9);
}

// Times follow the locale's hour cycle.
TEST(SunWidget, TimesFollowTheLocalesHourCycle)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime sunset(QDate(2026, 1, 10), QTime(16, 44), berlin);
    struct Case {
        const char* language;
        const char* region;
        const char* shown;
    };
    for (const Case& c : {Case{"en", "en_US", "4:44 PM"}, Case{"de", "de_DE", "16:44"}, Case{"fr", "fr_FR", "16:44"}}) {
        // Built anew in each round and undone at its end, so one region's hour cycle does not
        // carry into the next.
        const SunLocale locale(c.language, c.region);
        QString shown = SunWidget::clock(sunset, berlin);
        shown.replace(QChar(0x202F), QLatin1Char(' ')); // ICU's narrow space before the day period
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.region;
    }
}

// A forecast names its zone by its offset ("UTC+01:00"): Berlin's winter
// sunrise reads 08:16 there, whatever this computer's own zone is.
TEST(SunWidget, FixedOffsetZoneOfAForecast)
{
    const SunLocale german("de", "de_DE");
    // The offset is given in seconds east of UTC. In December Berlin is also one hour ahead, so
    // the times match its local clock.
    const QTimeZone forecastZone(3600);
    ASSERT_TRUE(forecastZone.id().startsWith("UTC+01")); // "UTC+01" or "UTC+01:00", as Qt names it
    const QDateTime noon(QDate(2024, 12, 21), QTime(12, 0), forecastZone);
    const auto d = SunWidget::day(noon, noon, forecastZone, 52.52, 13.405, 0);
    EXPECT_EQ(SunWidget::clock(d.today.sunrise, forecastZone), QStringLiteral("08:16"));
    EXPECT_EQ(SunWidget::clock(d.today.sunset, forecastZone), QStringLiteral("15:55"));
    // The same instant read nine hours ahead of UTC instead of one: 08:16 plus 8 hours is 16:16.
    EXPECT_EQ(SunWidget::clock(d.today.sunrise, QTimeZone(9 * 3600)), QStringLiteral("16:16"));
}

TEST(SunPathCurve, VisibleSamplesAreClampedToTheSeries)
{
    SunPathCurve c;
    c.heights = QVector<double>(97, 10.0);
    c.window = {0.2, 0.8};
    ASSERT_TRUE(c.visible());
    // The window's fractions are scaled by the 96 steps: 0.2 gives 19.2 and 0.8 gives 76.8, which
    // land on samples 19 and 77.
    EXPECT_EQ(c.visible()->lo, 19);
    EXPECT_EQ(c.visible()->hi, 77);
    // The first visible sample sits on the left edge and the last on the right, so the visible
    // part fills the width.
    EXPECT_DOUBLE_EQ(c.point(19, QSizeF(200, 100)).x(), 0);
    EXPECT_DOUBLE_EQ(c.point(77, QSizeF(200, 100)).x(), 200);

    // A window past the day's ends stays inside the samples.
    c.window = {-0.5, 1.7};
    // Unclamped, -0.5 and 1.7 would point at about -48 and 163, outside the 97 heights.
    EXPECT_EQ(c.visible()->lo, 0);
    EXPECT_EQ(c.visible()->hi, 96);

    // Fewer than two heights: no curve and no marker, only the horizon.
    for (const int n : {0, 1}) {
        c.heights = QVector<double>(n, 5.0);
        c.window = {0, 1};
        c.now = 0.5;
        EXPECT_FALSE(c.visible()) << n;
        EXPECT_FALSE(c.marker(QSizeF(100, 50))) << n;
        QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Declared after the image, so the painter is destroyed before the image it draws on.
        // Nothing is compared: painting just has to cope with too few heights.
        QPainter p(&image);
        c.tint = Qt::yellow;
        c.ink = Qt::white;
        c.paint(p, QRectF(0, 0, 100, 50));
    }

    // The marker: on the last sample at 1, absent outside the window.
    c.heights = QVector<double>(97, 10.0);
    // A value unlike its neighbours shows that the marker reads index 96 at the very end of the
    // day, where there is no following sample to blend with.
    c.heights[96] = -5;
    c.now = 1;
    ASSERT_TRUE(c.marker(QSizeF(96, 50)));
    EXPECT_DOUBLE_EQ(c.marker(QSizeF(96, 50))->second, -5);
    c.window = {0.2, 0.8};
    EXPECT_FALSE(c.marker(QSizeF(96, 50)));
}

TEST(SunView, DemoBerlinOnMidsummer)
{
    const SunLocale british("en", "en_GB"); // 24-hour times
    test::ScopedZone zone("Europe/Berlin");
    // 17 Dec 2026 back to 21 Jun 2026.
    SunView large(WidgetSize::large, sunCapture(WidgetSize::large, {{"_days", "-179"}}));
    large.resize(252, 252);
    EXPECT_EQ(large.offset(), -179);
    EXPECT_EQ(shown(large, "sunrise"), QStringLiteral("04:44"));
    EXPECT_EQ(shown(large, "sunset"), QStringLiteral("21:34"));
    // Agrees with the two times above: 04:44 to 21:34 is 16h 50m.
    EXPECT_EQ(shown(large, "daylight"), QStringLiteral("16h 50m of daylight"));
    EXPECT_EQ(shown(large, "change"), QStringLiteral("5s longer than yesterday"));

    SunView tall(WidgetSize::wideTall, sunCapture(WidgetSize::wideTall, {{"_days", "-179"}}));
    tall.resize(360, 252);
    // Solar noon lies midway between sunrise and sunset, at 13:09, and dawn and dusk fall outside
    // them.
    const struct {
        const char* id;
        const char* time;
    } rows[] = {{"dawn", "03:54"}, {"goldenEnd", "05:40"}, {"noon", "13:09"}, {"golden", "20:38"}, {"dusk", "22:24"}};
    for (const auto& r : rows)
        EXPECT_EQ(shown(tall, r.id), QString::fromLatin1(r.time)) << r.id;
    EXPECT_TRUE(shown(tall, "chip").contains(QStringLiteral("179 days ago")));
}

TEST(SunView, BadSeedShowsTodayAndLeavingEndsBrowsing)
{
    test::ScopedZone zone("Europe/Berlin");
    // The seed is not a whole number of days, so it is ignored and not rounded to 3 or 4.
    SunView view(WidgetSize::large, sunCapture(WidgetSize::large, {{"_days", "3.5"}}));
    view.resize(252, 252);
    EXPECT_EQ(view.offset(), 0);
    EXPECT_EQ(shown(view, "date"), QStringLiteral("Thu 17 Dec"));
    EXPECT_EQ(shown(view, "place"), QStringLiteral("Berlin"));
    // More steps than the limit allows: the offset reaches 183 and the remaining 17 steps leave it
    // there.
    for (int i = 0; i < 200; ++i)
        view.step(1);
    EXPECT_EQ(view.offset(), 183);
    view.returnToToday();
    EXPECT_EQ(view.offset(), 0);
}

TEST(SunSettingsView, ShowsThePlacePicker)
{
    WidgetInstance instance = test::tileInstance(QStringLiteral("sun"), WidgetSize::large);
    // A tile with no settings at all must still give a usable settings view.
    instance.settings.reset();
    // Both functions refer to the local instance, which is declared before the view and therefore
    // outlives it.
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    SunSettingsView view(binding);
    ASSERT_NE(view.place(), nullptr);
}

// "Choose City" with no host to ask: the search says so under the field.
TEST(SunSettingsView, ACitySearchThatReachesNoHostSaysSo)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    // Redirected before the view exists, so its search cannot go out to the real host.
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::geocoding),
                                     QStringLiteral("http://127.0.0.1:9"));
    WidgetInstance instance = test::tileInstance(QStringLiteral("sun"), WidgetSize::large, {{"loc", "custom"}});
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    SunSettingsView view(binding);
    ASSERT_TRUE(view.place()->showsSearch());
    // Setting the text from code emits textChanged but not textEdited, and that has to be enough
    // to start the search.
    view.place()->searchField()->setText(QStringLiteral("Berlin"));
    EXPECT_TRUE(test::waitUntil([&] { return view.place()->statusLine()->text() == QStringLiteral("No connection"); }));
    EXPECT_TRUE(view.place()->suggestionRows().isEmpty());
    // Nothing was stored by the failed search.
    EXPECT_FALSE(instance.settings->contains(QStringLiteral("locName")));
    Preferences::resetStandard();
}

// A place lookup that fails says why on the sky tiles, instead of looking on
// for ever; a retry that fails differently says that instead.
TEST(SunView, AFailedPlaceLookupSaysWhy)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    for (WeatherHosts::Host host : WeatherHosts::all())
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), QStringLiteral("http://127.0.0.1:9"));
    // Allowed, and no position source here: the place comes from the address lookup.
    LocationConsents::write(Preferences::standard(), LocationConsent::granted);
    qputenv(platform::GeoLocationProvider::NmeaVariable, (home.path() + QStringLiteral("/no-such.nmea")).toUtf8());
    // Removes the variable on every way out of the test, including a failed ASSERT.
    struct Unset {
        ~Unset() { qunsetenv(platform::GeoLocationProvider::NmeaVariable); }
    } unset;
    SnapshotClock::setPinned(std::nullopt);
    // The service is shared by the whole process, so it is told to look again now that the hosts
    // are redirected.
    WeatherService::shared().retryLocation();
    test::ShownTile sun(QStringLiteral("sun"), WidgetSize::large);
    test::ShownTile radar(QStringLiteral("rainradar"), WidgetSize::large);
    auto* sunView = qobject_cast<SunView*>(sun.content);
    auto* radarView = qobject_cast<LaidOutTileView*>(radar.content);
    ASSERT_TRUE(sunView && radarView);
    ASSERT_FALSE(sunView->coordinate());
    // True once both tiles give the same message, though they show it differently: the sun tile
    // through a notice, which may not exist yet, and the radar as a text in its body.
    const auto says = [&](const QString& message) {
        return sunView->notice() && sunView->notice()->content().message == message
            && radarView->bodyLayout().textLines(QStringLiteral("placeTrouble")).join(u' ') == message;
    };
    EXPECT_TRUE(test::waitUntil([&] { return says(QStringLiteral("No connection")); }, 10000));
    EXPECT_FALSE(sunView->waiting());

    // The hosts answer, but with no place in it.
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // The reply is valid JSON that reports success but holds no coordinates, which must read as a
    // missing place and not as a lost connection.
    for (const char* path : {"/json/", "/", "/json"})
        server.serve(QString::fromLatin1(path), QByteArray(R"({"success":true})"));
    // The address lookups alone move to the local server; the other hosts stay at the closed port.
    for (WeatherHosts::Host host : {WeatherHosts::Host::ipProvider1, WeatherHosts::Host::ipProvider2, WeatherHosts::Host::ipProvider3})
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
    WeatherService::shared().retryLocation();
    EXPECT_TRUE(test::waitUntil([&] { return says(QStringLiteral("Place not found")); }, 10000));
    EXPECT_FALSE(WeatherService::shared().lastGood());
    Preferences::resetStandard();
}

// Without a place the Sunrise & Sunset and Air Quality tiles show a waiting
// view or a message, which a new minute leaves as it is: no repaint, so no
// render of the whole tile for its shadow.
TEST(SunView, PlacelessSkyTilesStayStillAtANewMinute)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    // Every weather host at a closed port here: the place lookup fails on this machine.
    for (WeatherHosts::Host host : WeatherHosts::all())
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), QStringLiteral("http://127.0.0.1:9"));
    SnapshotClock::setPinned(std::nullopt);
    // Each its own new minute: the minute clock publishes only a change.
    QDateTime next = test::wholeMinute(QDateTime::currentDateTime());
    for (const QString& kind : {QStringLiteral("sun"), QStringLiteral("airquality")}) {
        test::ShownTile shown(kind, WidgetSize::large);
        ASSERT_TRUE(shown.content) << kind.toStdString();
        // The cast gives null for the air quality tile, so the check for a missing place applies
        // to the sun tile alone.
        if (auto* sun = qobject_cast<SunView*>(shown.content)) {
            ASSERT_FALSE(sun->coordinate());
        }
        // The tile's own clock never ticks here, so no waiting pulse runs.
        next = next.addSecs(120);
        EXPECT_EQ(test::paintsAfterMinute(shown.content, next), 0) << kind.toStdString();
    }
}
