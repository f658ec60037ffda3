#include "widgets/weather/WeatherSettingsView.h"

#include "TileInstance.h"
#include "services/ApplicationTileServices.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherHub.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <utility>

using namespace qv;

namespace {

void weatherSettingsSpin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An instance held by the test, counting the writes that reach it.
struct HeldInstance {
    WidgetInstance stored = test::tileInstance(QStringLiteral("weather"), WidgetSize::grand, {{"units", "c"}});
    int writes = 0;
    WidgetInstanceBinding binding{[this] { return stored; },
                                  [this](const WidgetInstance& i) {
                                      stored = i;
                                      ++writes;
                                  },
                                  {},
                                  ApplicationTileServices::forPreviews()};
    QString value(const char* key) const { return stored.settings->value(QString::fromLatin1(key)); }
};

} // namespace

TEST(WeatherSettingsView, EachControlWritesOnlyItsKeys)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    HeldInstance held;
    WeatherSettingsView view(held.binding);
    EXPECT_EQ(held.writes, 0); // opening writes nothing
    ASSERT_TRUE(view.liveCard());
    ASSERT_TRUE(view.sceneOptions());

    view.selector(QStringLiteral("sky"))->button(QStringLiteral("fill"))->click();
    EXPECT_EQ(held.value("sky"), QStringLiteral("fill"));
    view.dryToggle()->click();
    EXPECT_EQ(held.value("dryWindow"), QStringLiteral("on"));
    view.dryToggle()->click();
    EXPECT_EQ(held.value("dryWindow"), QStringLiteral("off")); // kept, not removed
    const WidgetSettings before = *held.stored.settings;
    view.selector(QStringLiteral("loc"))->button(QStringLiteral("custom"))->click();
    WidgetSettings expected = before;
    expected.insert(QStringLiteral("loc"), QStringLiteral("custom"));
    EXPECT_EQ(*held.stored.settings, expected);
    EXPECT_TRUE(view.place()->showsSearch());

    // The scene: auto keeps the condition, a condition writes both keys, backdrop and motion one each.
    WeatherSceneOptions* scene = view.sceneOptions();
    EXPECT_EQ(scene->scene(), QStringLiteral("auto"));
    auto chip = [&](const char* id) {
        for (WeatherSceneChip* c : scene->chips())
            if (c->chipId() == QLatin1String(id))
                return c;
        return static_cast<WeatherSceneChip*>(nullptr);
    };
    chip("rain")->click();
    EXPECT_EQ(held.value("mode"), QStringLiteral("manual"));
    EXPECT_EQ(held.value("condition"), QStringLiteral("rain"));
    EXPECT_TRUE(chip("rain")->selected());
    int writes = held.writes;
    chip("auto")->click();
    EXPECT_EQ(held.writes, writes + 1);
    EXPECT_EQ(held.value("mode"), QStringLiteral("auto"));
    EXPECT_EQ(held.value("condition"), QStringLiteral("rain"));
    EXPECT_FALSE(chip("rain")->selected());
    scene->backdropSelector()->button(QStringLiteral("off"))->click();
    EXPECT_EQ(held.value("sceneLevel"), QStringLiteral("off"));
    scene->styleSelector()->button(QStringLiteral("calm"))->click();
    EXPECT_EQ(scene->styleNote()->text(), QStringLiteral("Little movement, so the numbers are easy to read."));
    view.liveCard()->toggle()->click();
    EXPECT_EQ(held.value("animate"), QStringLiteral("off"));

    // A hoisted card leaves the view to start with the background.
    WeatherSettingsView hoisted(held.binding, Theme::appChrome(), {}, true);
    EXPECT_FALSE(hoisted.liveCard());
    EXPECT_FALSE(hoisted.sceneOptions());
    Preferences::resetStandard();
}

TEST(WeatherSettingsView, ThisComputerTellsTheConsentState)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    HeldInstance held;
    {
        WeatherSettingsView view(held.binding);
        EXPECT_TRUE(view.allowButton()->isVisibleTo(&view));
        EXPECT_TRUE(view.accessButton()->isVisibleTo(&view));
        EXPECT_EQ(view.accessButton()->text(), QStringLiteral("Location Access…"));
        EXPECT_FALSE(view.deniedNote()->isVisibleTo(&view));
    }
    LocationConsents::write(Preferences::standard(), LocationConsent::denied);
    {
        WeatherSettingsView view(held.binding);
        EXPECT_FALSE(view.allowButton()->isVisibleTo(&view));
        EXPECT_TRUE(view.deniedNote()->isVisibleTo(&view));
        EXPECT_TRUE(view.deniedButton()->isVisibleTo(&view));
    }
    LocationConsents::write(Preferences::standard(), LocationConsent::granted);
    {
        WeatherSettingsView view(held.binding);
        EXPECT_FALSE(view.allowButton()->isVisibleTo(&view));
        EXPECT_FALSE(view.deniedNote()->isVisibleTo(&view));
        EXPECT_FALSE(view.deniedButton()->isVisibleTo(&view));
    }
    EXPECT_EQ(held.writes, 0);
    Preferences::resetStandard();
}

TEST(WeatherSettingsView, NoPlaceOffersTryAgainAndAnEstimateSaysSo)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    LocationConsents::write(Preferences::standard(), LocationConsent::granted);
    // Allowed, no position source here, and an address lookup that finds nothing until asked again.
    int lookups = 0;
    bool found = false;
    WeatherService::Environment env;
    env.now = [] { return QDateTime::currentDateTime(); };
    env.schedule = [](int, QObject*, std::function<void()>) {};
    env.forecast = [](double, double) -> QCoro::Task<WxResult<WxLive>> {
        WxLive live;
        live.city = QStringLiteral("Berlin");
        co_return WxResult<WxLive>::ok(live);
    };
    env.ipLookup = [&]() -> QCoro::Task<IPLookup> {
        ++lookups;
        if (!found)
            co_return IPLookup{};
        co_return IPLookup{IPLocation{52.52, 13.405, QStringLiteral("Berlin <b>Mitte</b>"), QStringLiteral("DE")}, false};
    };
    env.appActive = [] { return true; };
    env.whenActive = [](QObject*, std::function<void()> work) { work(); };
    WeatherService service(std::nullopt, env);
    HeldInstance held;
    WeatherSettingsView view(held.binding);
    view.useService(service);
    service.refreshIfStale(QDateTime::currentDateTime());
    // No estimate: the service has no place.
    using St = WeatherService::Status;
    ASSERT_TRUE(test::waitUntil([&] {
        return service.state().status == St::noLocation || service.state().status == St::permissionDenied;
    })) << int(service.state().status);
    WeatherHub::shared().notify();
    EXPECT_TRUE(view.locationNote()->isVisibleTo(&view));
    EXPECT_TRUE(view.locationNote()->text().startsWith(QStringLiteral("No location found")));
    ASSERT_TRUE(view.retryButton()->isVisibleTo(&view));

    // "Try again" asks the service again; the estimate it finds is named, as plain text.
    found = true;
    const int before = lookups;
    view.retryButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return service.state().status == WeatherService::Status::ready; }));
    EXPECT_GT(lookups, before);
    WeatherHub::shared().notify();
    EXPECT_FALSE(view.retryButton()->isVisibleTo(&view));
    EXPECT_EQ(view.locationNote()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.locationNote()->text().contains(QStringLiteral("Berlin <b>Mitte</b>")))
        << view.locationNote()->text().toStdString();

    // "Don't Allow" later: the place is forgotten, nothing failed, and the page asks for a city.
    const int lookedUp = lookups;
    LocationConsents::write(Preferences::standard(), LocationConsent::denied);
    service.authorizationChanged();
    EXPECT_EQ(service.state().status, WeatherService::Status::permissionDenied);
    EXPECT_FALSE(service.lastGood());
    EXPECT_FALSE(view.locationNote()->isVisibleTo(&view));
    EXPECT_FALSE(view.retryButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.deniedNote()->isVisibleTo(&view));
    EXPECT_TRUE(view.deniedNote()->text().contains(QStringLiteral("Choose a city")));
    service.retryLocation();
    EXPECT_EQ(lookups, lookedUp);
    EXPECT_EQ(held.writes, 0);
    Preferences::resetStandard();
}

TEST(WeatherSettingsView, CitySearchAgainstARecordedAnswer)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/search"),
                 test::recordedAnswer(QStringLiteral(QV_WEATHER_ANSWERS), QStringLiteral("berlin-search.json")));
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::geocoding),
                                     server.origin().toString());
    HeldInstance held;
    held.stored.settings->insert(QStringLiteral("loc"), QStringLiteral("custom"));
    auto* view = new WeatherSettingsView(held.binding);
    QLineEdit* field = view->place()->searchField();
    const QString name = QStringLiteral("Berlin");
    for (int i = 1; i <= name.size(); ++i) {
        field->setText(name.left(i));
        weatherSettingsSpin(100);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !view->place()->suggestionRows().isEmpty(); }));
    EXPECT_EQ(server.targets(), QStringList{QStringLiteral("/v1/search?name=Berlin&count=6&format=json")});
    // The place off the globe is not offered.
    ASSERT_EQ(view->place()->suggestionRows().size(), 2);

    view->place()->suggestionRows()[0]->click();
    EXPECT_EQ(held.writes, 1);
    const WidgetSettings expected{{"units", "c"},          {"loc", "custom"},      {"locName", "Berlin"},
                                  {"locLat", "52.52437"},  {"locLon", "13.41053"}, {"locCountry", "DE"}};
    EXPECT_EQ(*held.stored.settings, expected);
    EXPECT_EQ(view->place()->statusLine()->text(), QStringLiteral("✓ Showing weather for Berlin"));
    EXPECT_TRUE(view->place()->suggestionRows().isEmpty());

    // Retyping the chosen name asks nothing; a city without a country code stores an empty one.
    field->setText(QStringLiteral("Berli"));
    field->setText(QStringLiteral("Berlin"));
    weatherSettingsSpin(450);
    EXPECT_EQ(server.targets().size(), 1);
    field->setText(QStringLiteral("berlin"));
    ASSERT_TRUE(test::waitUntil([&] { return !view->place()->suggestionRows().isEmpty(); }));
    view->place()->suggestionRows()[1]->click();
    EXPECT_EQ(held.value("locCountry"), QString());
    EXPECT_EQ(held.value("locLon"), QStringLiteral("-88.94345"));

    // A place off the globe is never stored.
    for (const auto& [lat, lon] : {std::pair{95.0, 13.0}, std::pair{std::nan(""), 13.0}, std::pair{52.0, 181.0}}) {
        GeoSuggestion off;
        off.name = QStringLiteral("Nowhere");
        off.latitude = lat;
        off.longitude = lon;
        const int before = held.writes;
        view->place()->choose(off);
        EXPECT_EQ(held.writes, before);
    }
    EXPECT_EQ(held.value("locName"), QStringLiteral("Berlin"));

    // A late answer finds the view gone and writes nothing.
    server.serve(QStringLiteral("/v1/search"), test::LocalHttpServer::Answer{
                                                   .body = test::recordedAnswer(QStringLiteral(QV_WEATHER_ANSWERS),
                                                                                QStringLiteral("berlin-search.json")),
                                                   .delayMs = 300});
    field->setText(QStringLiteral("Paris"));
    weatherSettingsSpin(400);
    const int writes = held.writes;
    delete view;
    weatherSettingsSpin(400);
    EXPECT_EQ(held.writes, writes);

    // Failed answers give an empty list.
    for (const QByteArray& body : {QByteArray("not json"), QByteArray("{}")}) {
        server.serve(QStringLiteral("/v1/search"), body);
        WeatherSettingsView again(held.binding);
        again.place()->searchField()->setText(QStringLiteral("Rome"));
        weatherSettingsSpin(700);
        EXPECT_TRUE(again.place()->suggestionRows().isEmpty());
    }
    Preferences::resetStandard();
}

TEST(WeatherSettingsView, AStoredCityOffTheGlobeIsNotShownAsTheWeathersPlace)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    struct Case { const char* lat; const char* lon; bool good; };
    for (const Case& c : {Case{"52.52", "13.405", true}, Case{"999", "13.405", false}, Case{"nan", "13.405", false},
                          Case{"1e999", "13.405", false}, Case{"-90.5", "13.405", false}, Case{"52.52", "inf", false}}) {
        HeldInstance held;
        held.stored.settings->insert(QStringLiteral("loc"), QStringLiteral("custom"));
        held.stored.settings->insert(QStringLiteral("locName"), QStringLiteral("Berlin"));
        held.stored.settings->insert(QStringLiteral("locLat"), QString::fromLatin1(c.lat));
        held.stored.settings->insert(QStringLiteral("locLon"), QString::fromLatin1(c.lon));
        WeatherSettingsView view(held.binding);
        EXPECT_EQ(view.place()->statusLine()->text(),
                  c.good ? QStringLiteral("✓ Showing weather for Berlin")
                         : QStringLiteral("The place stored for Berlin is not on the globe. Pick the city again."))
            << c.lat << ' ' << c.lon;
        EXPECT_EQ(held.writes, 0);
    }
    Preferences::resetStandard();
}
