#include "services/WeatherHosts.h"
#include "services/WeatherHub.h"
#include "services/WeatherService.h"
#include "services/WeatherServiceSource.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;
using Status = WeatherService::Status;

namespace {

WxLive readingOf(int temp)
{
    WxLive live;
    live.city = QStringLiteral("Current Location");
    live.temp = temp;
    live.condition = WxCondition::rain;
    live.timeZone = QTimeZone(3600);
    return live;
}

// A fake world: a settable clock, bridges kept until the test runs them, and
// fetches that answer at once or wait until released.
struct World {
    QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(0));
    std::vector<std::function<void()>> scheduled;
    std::vector<int> scheduledMs;
    int forecasts = 0;
    int lookups = 0;
    bool holdForecasts = false;
    bool holdLookups = false;
    std::vector<std::shared_ptr<QTimer>> gates;
    std::optional<WxFetchError> forecastFails;
    IPLookup lookup{IPLocation{52.52, 13.405, QStringLiteral("Berlin"), QStringLiteral("DE")}, false};

    std::shared_ptr<QTimer> gate()
    {
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        timer->start(3600 * 1000);
        gates.push_back(timer);
        return timer;
    }
    void release()
    {
        for (auto& g : gates)
            g->start(0);
        gates.clear();
        qv::test::waitUntil([] { return false; }, 50);
    }

    WeatherService::Environment environment()
    {
        WeatherService::Environment env;
        env.now = [this] { return now; };
        env.schedule = [this](int ms, QObject*, std::function<void()> work) {
            scheduledMs.push_back(ms);
            scheduled.push_back(std::move(work));
        };
        env.forecast = [this](double, double) -> QCoro::Task<WxResult<WxLive>> {
            ++forecasts;
            const int n = forecasts;
            if (holdForecasts) {
                auto g = gate();
                co_await *g;
            }
            if (forecastFails)
                co_return WxResult<WxLive>::fail(*forecastFails);
            co_return WxResult<WxLive>::ok(readingOf(n));
        };
        env.ipLookup = [this]() -> QCoro::Task<IPLookup> {
            ++lookups;
            if (holdLookups) {
                auto g = gate();
                co_await *g;
            }
            IPLookup copy = lookup; // co_return of a member would move from it
            co_return copy;
        };
        return env;
    }
};

FixedLocation berlinPlace()
{
    return FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), QStringLiteral("DE")};
}

// The recorded Berlin answers on a local server that the weather hosts name.
struct RecordedBerlin {
    qv::test::ScopedDataHome home;
    qv::test::LocalHttpServer server;
    const QString answers = QStringLiteral(QV_SERVICES_ANSWERS);

    RecordedBerlin()
    {
        Preferences::resetStandard();
        server.start();
        server.serve(QStringLiteral("/v1/forecast"), qv::test::recordedAnswer(answers, QStringLiteral("berlin-forecast.json")));
        server.serve(QStringLiteral("/v1/air-quality"), qv::test::recordedAnswer(answers, QStringLiteral("berlin-air-quality.json")));
        using Host = WeatherHosts::Host;
        for (Host host : {Host::forecast, Host::airQuality, Host::ipProvider1, Host::ipProvider2, Host::ipProvider3})
            Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
    }
    ~RecordedBerlin() { Preferences::resetStandard(); }
};

} // namespace

TEST(WeatherServiceCycle, StalenessThresholdsByState)
{
    struct Case { const char* name; std::optional<WxFetchError> fails; qint64 quiet; qint64 stale; };
    const std::vector<Case> cases{
        {"ready", std::nullopt, 1799, 1800},
        {"error", WxFetchError::badStatus, 179, 180},
    };
    for (const Case& c : cases) {
        World world;
        world.forecastFails = c.fails;
        WeatherService city(berlinPlace(), world.environment());
        const QDateTime start = world.now;
        city.refreshIfStale(world.now);
        EXPECT_EQ(world.forecasts, 1) << c.name;
        world.now = start.addSecs(c.quiet);
        city.refreshIfStale(world.now);
        EXPECT_EQ(world.forecasts, 1) << c.name;
        world.now = start.addSecs(c.stale);
        city.refreshIfStale(world.now);
        EXPECT_EQ(world.forecasts, 2) << c.name;
    }

    // permissionDenied: 180 s without a reading, 1800 s with one.
    World world;
    world.lookup = IPLookup{};
    WeatherService shared(std::nullopt, world.environment());
    const QDateTime start = world.now;
    shared.refreshIfStale(world.now);
    EXPECT_EQ(shared.state().status, Status::permissionDenied);
    world.now = start.addSecs(179);
    shared.refreshIfStale(world.now);
    EXPECT_EQ(world.lookups, 1);
    world.now = start.addSecs(180);
    shared.refreshIfStale(world.now);
    EXPECT_EQ(world.lookups, 2);
}

TEST(WeatherServiceCycle, AStuckCityFetchIsAbandonedAfter120SecondsAndItsLateAnswerIgnored)
{
    World world;
    world.holdForecasts = true;
    WeatherService city(berlinPlace(), world.environment());
    const QDateTime start = world.now;
    city.refreshIfStale(start);
    EXPECT_EQ(city.state().status, Status::loading);
    city.refreshIfStale(start.addSecs(120));
    EXPECT_TRUE(city.isRefreshing());

    world.now = start.addSecs(121);
    city.refreshIfStale(world.now);
    EXPECT_FALSE(city.isRefreshing());
    EXPECT_EQ(city.state().status, Status::error);
    EXPECT_EQ(city.state().message, QStringLiteral("Request timed out"));

    world.release(); // the abandoned attempt answers late
    EXPECT_EQ(city.state().status, Status::error);
    EXPECT_FALSE(city.lastGood());

    world.holdForecasts = false;
    city.refreshIfStale(world.now.addSecs(179));
    EXPECT_EQ(world.forecasts, 1);
    city.refreshIfStale(world.now.addSecs(180));
    EXPECT_EQ(world.forecasts, 2);
    EXPECT_EQ(city.state().status, Status::ready);
}

TEST(WeatherServiceCycle, AFailureKeepsTheLastGoodReadingAndEachAssignmentSignalsOnce)
{
    World world;
    WeatherService city(berlinPlace(), world.environment());
    int changes = 0;
    QObject receiver;
    QObject::connect(&WeatherHub::shared(), &WeatherHub::changed, &receiver, [&] { ++changes; });

    city.refreshIfStale(world.now);
    EXPECT_EQ(changes, 2); // loading, ready
    ASSERT_EQ(city.state().status, Status::ready);
    EXPECT_EQ(city.lastGood()->city, QStringLiteral("Berlin"));
    EXPECT_EQ(city.lastGood()->countryCode, QStringLiteral("DE"));
    EXPECT_FALSE(city.lastGood()->approximate);

    world.forecastFails = WxFetchError::offline;
    world.now = world.now.addSecs(1800);
    city.refreshIfStale(world.now);
    EXPECT_EQ(changes, 3); // error only: a reading is on show, so no loading
    EXPECT_EQ(city.state().status, Status::error);
    EXPECT_EQ(city.state().message, QStringLiteral("You\u2019re offline"));
    ASSERT_TRUE(city.lastGood());
    EXPECT_EQ(city.lastGood()->temp, 1);
}

TEST(WeatherServiceCycle, CityServicesShareOneServicePerFourDecimalKey)
{
    EXPECT_EQ(WeatherService::cityKey(FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), std::nullopt}),
              QStringLiteral("52.5200,13.4050"));
    WeatherService& first = WeatherService::service(FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), std::nullopt});
    WeatherService& second = WeatherService::service(FixedLocation{52.52, 13.405, QStringLiteral("Mitte"), std::nullopt});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.fixedLocation()->name, QStringLiteral("Berlin"));
    EXPECT_EQ(&WeatherService::service(std::nullopt), &WeatherService::shared());
}

TEST(WeatherServiceAddressRoad, AnEstimateIsApproximateAndRememberedForAnHour)
{
    World world;
    WeatherService shared(std::nullopt, world.environment());
    const QDateTime start = world.now;
    shared.refreshIfStale(start);
    ASSERT_EQ(shared.state().status, Status::ready);
    EXPECT_TRUE(shared.lastGood()->approximate);
    EXPECT_EQ(shared.lastGood()->city, QStringLiteral("Berlin"));

    world.now = start.addSecs(1800);
    shared.refreshIfStale(world.now);
    EXPECT_EQ(world.lookups, 1); // remembered place
    EXPECT_EQ(world.forecasts, 2);
    world.now = start.addSecs(3600);
    shared.refreshIfStale(world.now);
    EXPECT_EQ(world.lookups, 2);

    shared.retryLocation(); // forgets the place and the last fetch
    EXPECT_EQ(world.lookups, 3);
}

TEST(WeatherServiceAddressRoad, AFailedLookupPublishesItsStateOnlyWithoutAReading)
{
    World world;
    world.lookup = IPLookup{};
    WeatherService shared(std::nullopt, world.environment());
    shared.beginIPFallback(false);
    EXPECT_EQ(shared.state().status, Status::noLocation);
    EXPECT_FALSE(shared.isRefreshing());

    world.lookup = IPLookup{IPLocation{52.52, 13.405, std::nullopt, std::nullopt}, false};
    shared.retryLocation();
    ASSERT_EQ(shared.state().status, Status::ready);
    EXPECT_EQ(shared.lastGood()->city, QStringLiteral("Current Location")); // no name found

    world.lookup = IPLookup{};
    world.now = world.now.addSecs(3600); // past the remembered place
    shared.beginIPFallback(true);
    EXPECT_EQ(world.lookups, 3);
    EXPECT_EQ(shared.state().status, Status::ready); // the reading stays on show
}

TEST(WeatherServiceAddressRoad, TheBridgeRunsOnlyForItsOwnStillPendingAttempt)
{
    World world;
    world.holdLookups = true;
    WeatherService shared(std::nullopt, world.environment());
    shared.beginIPFallback(false);
    EXPECT_EQ(world.lookups, 1);

    shared.scheduleQuickApproximate(4);
    ASSERT_EQ(world.scheduled.size(), 1u);
    EXPECT_EQ(world.scheduledMs.back(), 4000);
    shared.beginIPFallback(false); // a newer attempt: the armed bridge is stale
    world.scheduled.back()();
    EXPECT_EQ(world.lookups, 2);

    shared.scheduleQuickApproximate(1);
    world.scheduled.back()();
    EXPECT_EQ(world.lookups, 3);
    world.holdLookups = false;
    world.release();
    // Both the bridge and the newest attempt ran: the reading is published.
    EXPECT_EQ(shared.state().status, Status::ready);
    EXPECT_FALSE(shared.isRefreshing());
}

TEST(WeatherServiceLive, BerlinThroughTheRecordedAnswersForACityAndTheSharedService)
{
    RecordedBerlin recorded;
    qv::test::LocalHttpServer& server = recorded.server;
    server.serve(QStringLiteral("/json/"), QByteArray(R"({"success":false})"));
    server.serve(QStringLiteral("/"), qv::test::recordedAnswer(recorded.answers, QStringLiteral("berlin-ip.json")));

    WeatherService city(FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), QStringLiteral("DE")},
                        WeatherService::Environment::standard());
    WeatherService shared(std::nullopt, WeatherService::Environment::standard());
    for (WeatherService* service : {&city, &shared}) {
        service->refreshIfStale(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(qv::test::waitUntil([&] { return service->state().status == Status::ready; }));
        const WxLive& live = *service->lastGood();
        EXPECT_EQ(live.city, QStringLiteral("Berlin"));
        EXPECT_EQ(live.temp, 3);
        EXPECT_EQ(live.condition, WxCondition::rain);
        EXPECT_EQ(live.hourly.size(), 12);
        EXPECT_EQ(live.daily.size(), 7);
        EXPECT_EQ(live.rain.size(), 2);
        ASSERT_TRUE(live.air);
        EXPECT_EQ(live.air->index, 43);
        EXPECT_EQ(live.approximate, service == &shared);
    }
    EXPECT_EQ(server.count(QStringLiteral("/json/")), 1);
    EXPECT_EQ(server.count(QStringLiteral("/")), 1);

    // A failure publishes its state and keeps the reading.
    server.serve(QStringLiteral("/v1/forecast"), QByteArray("[]"));
    city.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(1800));
    ASSERT_TRUE(qv::test::waitUntil([&] { return city.state().status == Status::error; }));
    EXPECT_EQ(city.state().message, QStringLiteral("Weather data unavailable"));
    EXPECT_EQ(city.lastGood()->temp, 3);
}

TEST(WeatherServiceSource, TheShortcutsWeatherReadsTheCityService)
{
    RecordedBerlin recorded;

    const WeatherPlace place{-33.8688, 151.2093, QStringLiteral("Sydney"), QStringLiteral("AU")};
    WeatherServiceSource& source = WeatherServiceSource::shared();
    EXPECT_FALSE(source.lastGood(place));
    source.refreshIfStale(place);
    ASSERT_TRUE(qv::test::waitUntil([&] { return source.ready(place).has_value(); }));
    const WeatherReading reading = *source.ready(place);
    EXPECT_EQ(reading.city, QStringLiteral("Sydney"));
    EXPECT_EQ(reading.temp, 3);
    EXPECT_EQ(reading.conditionText, QStringLiteral("Rain"));
    EXPECT_EQ(reading.countryCode, QStringLiteral("AU"));
}
