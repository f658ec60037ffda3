#include "platform/GeoLocationProvider.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherServiceSource.h"
#include "settings/Preferences.h"
#include "support/FreshForecast.h"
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

// The user said yes: the network-address road may run (no device location
// in these worlds, so the estimate is the place).
struct Consented {
    qv::test::ScopedDataHome home;
    Consented()
    {
        Preferences::resetStandard();
        LocationConsents::write(Preferences::standard(), LocationConsent::granted);
    }
    ~Consented() { Preferences::resetStandard(); }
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
        server.serve(QStringLiteral("/v1/forecast"),
                     qv::test::freshForecast(qv::test::recordedAnswer(answers, QStringLiteral("berlin-forecast.json"))));
        server.serve(QStringLiteral("/v1/air-quality"), qv::test::recordedAnswer(answers, QStringLiteral("berlin-air-quality.json")));
        using Host = WeatherHosts::Host;
        for (Host host : {Host::forecast, Host::airQuality, Host::ipProvider1, Host::ipProvider2, Host::ipProvider3})
            Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
    }
    ~RecordedBerlin() { Preferences::resetStandard(); }
};

// A device location the test drives: it records what it was asked and
// answers when the test says so.
class FakeLocation : public platform::LocationProvider {
public:
    using LocationProvider::LocationProvider;
    bool source = true;
    int oneShots = 0, starts = 0, stops = 0;
    bool hasSource() const override { return source; }
    void requestUpdate() override { ++oneShots; }
    void startUpdates() override { ++starts; }
    void stopUpdates() override { ++stops; }
};

// The shared service with a fake location, a consent question the test
// answers, and an application that is active unless the test says otherwise.
struct LocationScene {
    qv::test::ScopedDataHome home;
    World world;
    QDateTime start = world.now;
    FakeLocation* location = nullptr;
    bool source = true;
    bool active = true;
    std::vector<std::function<void()>> onActive;
    std::vector<std::function<void(bool)>> asked;
    WeatherService::ConsentQuestion question;
    std::unique_ptr<WeatherService> service;

    LocationScene(LocationConsent consent, bool userPlaced)
    {
        Preferences::resetStandard();
        if (consent != LocationConsent::notDetermined)
            LocationConsents::write(Preferences::standard(), consent);
        Preferences::standard().setValue(QStringLiteral("quorvane.weather.userPlaced"), userPlaced);
        world.lookup = IPLookup{};
    }
    ~LocationScene() { Preferences::resetStandard(); }

    WeatherService& make()
    {
        WeatherService::Environment env = world.environment();
        env.locationProvider = [this](QObject* parent) -> platform::LocationProvider* {
            location = new FakeLocation(parent);
            location->source = source;
            return location;
        };
        env.appActive = [this] { return active; };
        env.whenActive = [this](QObject*, std::function<void()> work) { onActive.push_back(std::move(work)); };
        question = [this](std::function<void(bool)> answer) { asked.push_back(std::move(answer)); };
        env.question = &question;
        service = std::make_unique<WeatherService>(std::nullopt, env);
        return *service;
    }
    void at(qint64 seconds) { world.now = start.addSecs(seconds); }
    void refresh(qint64 seconds)
    {
        at(seconds);
        service->refreshIfStale(world.now);
    }
    void fix()
    {
        ASSERT_TRUE(location);
        emit location->positionUpdated(52.52, 13.405);
    }
    void fail(platform::LocationProvider::Failure failure) { emit location->failed(failure, -1); }
    void answer(bool allowed) { asked.back()(allowed); }
    void activate()
    {
        auto work = std::move(onActive);
        onActive.clear();
        for (auto& w : work)
            w();
    }
    void findsPlace() { world.lookup = IPLookup{IPLocation{52.5, 13.4, QStringLiteral("Berlin"), QStringLiteral("DE")}, false}; }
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

    // permissionDenied: 180 s without a reading (a yes given elsewhere is seen then).
    LocationScene scene(LocationConsent::denied, false);
    World& world = scene.world;
    WeatherService& shared = scene.make();
    const QDateTime start = world.now;
    shared.refreshIfStale(world.now);
    EXPECT_EQ(shared.state().status, Status::permissionDenied);
    LocationConsents::write(Preferences::standard(), LocationConsent::granted);
    world.now = start.addSecs(179);
    shared.refreshIfStale(world.now);
    EXPECT_FALSE(shared.isRefreshing());
    world.now = start.addSecs(180);
    shared.refreshIfStale(world.now);
    ASSERT_TRUE(scene.location);
    EXPECT_EQ(scene.location->oneShots, 1);
    EXPECT_EQ(world.lookups, 0);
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
    Consented consented;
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
    Consented consented;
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

// Offline the lookup says so, and its scheduled retries keep the failure on
// show instead of flipping back to "looking" each time.
TEST(WeatherServiceAddressRoad, AFailedLookupSaysWhyAndRetriesQuietly)
{
    Consented consented;
    World world;
    world.lookup = IPLookup{std::nullopt, false, true}; // no host reached
    WeatherService shared(std::nullopt, world.environment());
    QList<Status> seen;
    QObject::connect(&shared, &WeatherService::stateChanged, &shared, [&] { seen << shared.state().status; });
    const QDateTime start = world.now;
    shared.refreshIfStale(start);
    EXPECT_EQ(seen, (QList<Status>{Status::loading, Status::error}));
    EXPECT_EQ(shared.state().message, QStringLiteral("No connection"));
    EXPECT_FALSE(shared.isRefreshing());

    struct Retry {
        IPLookup lookup;
        Status status;
    };
    const Retry retries[] = {{IPLookup{}, Status::noLocation},                          // answered, no place
                             {IPLookup{std::nullopt, false, true}, Status::error}};     // unreachable again
    qint64 at = 0;
    for (const Retry& r : retries) {
        world.lookup = r.lookup;
        seen.clear();
        at += 180;
        world.now = start.addSecs(at);
        shared.refreshIfStale(world.now);
        EXPECT_EQ(seen, QList<Status>{r.status}) << int(r.status);
    }
    EXPECT_EQ(world.lookups, 3);

    // The user's own retry shows that it looks again.
    seen.clear();
    shared.retryLocation();
    EXPECT_EQ(seen, (QList<Status>{Status::idle, Status::loading, Status::error}));
}

// A lookup that stalls ends in a failure at the abandon time; it does not
// start another lookup that could stall the same way.
TEST(WeatherServiceAddressRoad, AStalledLookupFailsAndIsRetriedOnTheSchedule)
{
    Consented consented;
    World world;
    world.holdLookups = true;
    WeatherService shared(std::nullopt, world.environment());
    const QDateTime start = world.now;
    shared.refreshIfStale(start);
    ASSERT_EQ(shared.state().status, Status::loading);
    world.now = start.addSecs(121);
    shared.refreshIfStale(world.now);
    EXPECT_EQ(shared.state().status, Status::error);
    EXPECT_EQ(shared.state().message, QStringLiteral("No connection"));
    EXPECT_FALSE(shared.isRefreshing());
    EXPECT_EQ(world.lookups, 1);

    world.holdLookups = false;
    world.release(); // the abandoned lookup answers late: ignored
    EXPECT_EQ(shared.state().status, Status::error);
    shared.refreshIfStale(world.now.addSecs(179));
    EXPECT_EQ(world.lookups, 1);
    shared.refreshIfStale(world.now.addSecs(180));
    EXPECT_EQ(world.lookups, 2);
    EXPECT_EQ(shared.state().status, Status::ready);
}

// The place is known before its weather: the sky widgets work from it even
// when the forecast cannot be fetched.
TEST(WeatherServiceAddressRoad, ThePlaceIsKnownWhenItsForecastFails)
{
    Consented consented;
    World world;
    world.forecastFails = WxFetchError::timedOut;
    WeatherService shared(std::nullopt, world.environment());
    shared.refreshIfStale(world.now);
    EXPECT_EQ(shared.state().status, Status::error);
    ASSERT_TRUE(shared.lastCoordinate());
    EXPECT_EQ(shared.lastCoordinate()->latitude, 52.52);
    EXPECT_FALSE(shared.lastGood());
}

TEST(WeatherServiceAddressRoad, TheBridgeRunsOnlyForItsOwnStillPendingAttempt)
{
    Consented consented;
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

TEST(WeatherServiceLocation, ConsentQuestionFixesFailuresAndTheEstimateRoad)
{
    using Failure = platform::LocationProvider::Failure;
    using C = LocationConsent;
    struct Expected {
        Status status;
        std::optional<bool> approximate; // of the reading on show, when there is one
        int oneShots = 0, starts = 0, stops = 0, asked = 0, lookups = 0;
        std::optional<LocationConsent> stored = std::nullopt;
    };
    struct Case {
        const char* name;
        LocationConsent consent;
        bool userPlaced;
        std::function<void(LocationScene&)> run;
        Expected expected;
    };
    const std::vector<Case> cases{
        {"a fix becomes a precise reading", C::granted, true,
         [](LocationScene& s) { s.refresh(0); s.fix(); },
         {Status::ready, false, 1}},
        {"an answer without a coordinate runs the estimate as not denied", C::granted, true,
         [](LocationScene& s) { s.refresh(0); s.fail(Failure::noFix); },
         {Status::noLocation, std::nullopt, 1, 0, 0, 0, 1}},
        {"locationUnknown twice: continuous updates, then the estimate", C::granted, true,
         [](LocationScene& s) {
             s.refresh(0);
             s.fail(Failure::locationUnknown);
             EXPECT_TRUE(s.service->isRefreshing());
             EXPECT_EQ(s.world.lookups, 0);
             s.fail(Failure::locationUnknown);
         },
         {Status::noLocation, std::nullopt, 1, 1, 1, 0, 1}},
        {"continuous updates end at their first fix", C::granted, true,
         [](LocationScene& s) { s.refresh(0); s.fail(Failure::locationUnknown); s.fix(); },
         {Status::ready, false, 1, 1, 1}},
        {"a refusal mid-request runs the estimate as denied", C::granted, true,
         [](LocationScene& s) { s.refresh(0); s.fail(Failure::denied); },
         {Status::permissionDenied, std::nullopt, 1, 0, 0, 0, 1}},
        {"allowed without a position source: the estimate", C::granted, true,
         [](LocationScene& s) { s.source = false; s.findsPlace(); s.refresh(0); },
         {Status::ready, true, 0, 0, 0, 0, 1}},
        {"nobody is asked before a weather widget was placed, and nothing is looked up", C::notDetermined, false,
         [](LocationScene& s) { s.refresh(0); s.refresh(180); },
         {Status::permissionDenied, std::nullopt, 0, 0, 0, 0, 0}},
        {"a refused question is stored and looks nothing up", C::notDetermined, true,
         [](LocationScene& s) {
             s.findsPlace();
             s.refresh(0);
             EXPECT_EQ(s.service->state().status, Status::loading);
             EXPECT_TRUE(s.world.scheduled.empty()) << "no bridge while the question is open";
             s.answer(false);
             s.refresh(180);
             s.refresh(3600);
         },
         {Status::permissionDenied, std::nullopt, 0, 0, 0, 1, 0, C::denied}},
        {"without a position source the question is still asked, and a yes uses the estimate", C::notDetermined, true,
         [](LocationScene& s) {
             s.source = false;
             s.findsPlace();
             s.refresh(0);
             EXPECT_EQ(s.world.lookups, 0);
             s.answer(true);
         },
         {Status::ready, true, 0, 0, 0, 1, 1, C::granted}},
        {"a refusal after an estimate forgets the place", C::granted, true,
         [](LocationScene& s) {
             s.source = false;
             s.findsPlace();
             s.refresh(0);
             ASSERT_TRUE(s.service->lastCoordinate());
             s.service->openLocationSettings();
             s.answer(false);
             EXPECT_FALSE(s.service->lastCoordinate());
             s.service->retryLocation();
         },
         {Status::permissionDenied, std::nullopt, 0, 0, 0, 1, 1, C::denied}},
        {"an allowed question is stored and asks for one fix", C::notDetermined, true,
         [](LocationScene& s) { s.refresh(0); s.answer(true); s.fix(); },
         {Status::ready, false, 1, 0, 0, 1, 0, C::granted}},
        {"the question waits until the application is active", C::notDetermined, true,
         [](LocationScene& s) {
             s.active = false;
             s.refresh(0);
             s.refresh(60);
             EXPECT_TRUE(s.asked.empty());
             EXPECT_EQ(s.onActive.size(), 1u); // one observer, however often it is due
             s.activate();
             s.answer(true);
             s.fix();
         },
         {Status::ready, false, 1, 0, 0, 1, 0, C::granted}},
        {"an unanswered question is given up after 120 s and asked once per process", C::notDetermined, true,
         [](LocationScene& s) {
             s.findsPlace();
             s.refresh(0);
             s.refresh(120);
             s.refresh(121);
             EXPECT_EQ(s.service->state().status, Status::permissionDenied);
             s.refresh(121 + 180);
         },
         {Status::permissionDenied, std::nullopt, 0, 0, 0, 1, 0}},
        {"an answer after the 120 s limit counts as a later grant", C::notDetermined, true,
         [](LocationScene& s) {
             s.active = false;
             s.refresh(0);
             s.refresh(121);
             s.activate();
             s.answer(true);
             EXPECT_EQ(s.service->state().status, Status::idle);
             s.refresh(122);
             s.fix();
         },
         {Status::ready, false, 1, 0, 0, 1, 0, C::granted}},
        {"a later grant turns permissionDenied into idle and refreshes at once", C::denied, true,
         [](LocationScene& s) {
             s.refresh(0);
             EXPECT_EQ(s.service->state().status, Status::permissionDenied);
             s.service->openLocationSettings();
             s.answer(true);
             EXPECT_EQ(s.service->state().status, Status::idle);
             s.refresh(1);
             s.fix();
         },
         {Status::ready, false, 1, 0, 0, 1, 0, C::granted}},
        {"a fix after the attempt was abandoned is ignored", C::granted, true,
         [](LocationScene& s) {
             s.findsPlace();
             s.refresh(0);
             s.refresh(121);
             s.fix();
         },
         {Status::ready, true, 1, 0, 0, 0, 1}},
        {"the 4 s bridge shows an estimate until the fix replaces it", C::granted, true,
         [](LocationScene& s) {
             s.findsPlace();
             s.refresh(0);
             ASSERT_EQ(s.world.scheduledMs.back(), 4000);
             s.world.scheduled.back()();
             EXPECT_TRUE(s.service->lastGood()->approximate);
             EXPECT_TRUE(s.service->isRefreshing());
             s.fix();
         },
         {Status::ready, false, 1, 0, 0, 0, 1}},
        {"two precise requests on a refusal ask once", C::denied, true,
         [](LocationScene& s) {
             s.service->requestPreciseLocation();
             s.service->requestPreciseLocation();
         },
         {Status::idle, std::nullopt, 0, 0, 0, 1, 0, C::denied}},
        {"a precise request when allowed fetches at once despite a fresh reading", C::granted, true,
         [](LocationScene& s) {
             s.refresh(0);
             s.fix();
             s.at(60);
             s.service->requestPreciseLocation();
             s.fix();
         },
         {Status::ready, false, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationScene scene(c.consent, c.userPlaced);
        scene.make();
        c.run(scene);
        const Expected& e = c.expected;
        const WeatherService& service = *scene.service;
        EXPECT_EQ(service.state().status, e.status);
        EXPECT_EQ(service.lastGood() ? std::optional<bool>(service.lastGood()->approximate) : std::nullopt, e.approximate);
        EXPECT_EQ(scene.location ? scene.location->oneShots : 0, e.oneShots);
        EXPECT_EQ(scene.location ? scene.location->starts : 0, e.starts);
        EXPECT_EQ(scene.location ? scene.location->stops : 0, e.stops);
        EXPECT_EQ(int(scene.asked.size()), e.asked);
        EXPECT_EQ(scene.world.lookups, e.lookups);
        if (e.stored) {
            EXPECT_EQ(LocationConsents::read(Preferences::standard()), *e.stored);
        }
    }
}

TEST(WeatherServiceLocation, AnEstimateNeverReplacesAPreciseReadingYoungerThanHalfAnHour)
{
    LocationScene scene(LocationConsent::granted, true);
    WeatherService& service = scene.make();
    scene.findsPlace();
    scene.refresh(0);
    scene.fix();
    ASSERT_FALSE(service.lastGood()->approximate);
    const int precise = service.lastGood()->temp;

    scene.at(600);
    service.beginIPFallback(false);
    EXPECT_EQ(scene.world.lookups, 1);
    EXPECT_FALSE(service.lastGood()->approximate); // dropped: the precise reading stays
    EXPECT_EQ(service.lastGood()->temp, precise);
    EXPECT_FALSE(service.isRefreshing());

    scene.at(31 * 60);
    service.beginIPFallback(false);
    ASSERT_EQ(service.state().status, Status::ready);
    EXPECT_TRUE(service.lastGood()->approximate);

    // After a retry, which forgets the last fetch, an estimate replaces a precise reading at once.
    scene.refresh(32 * 60 + 1800);
    scene.fix();
    ASSERT_FALSE(service.lastGood()->approximate);
    scene.location->source = false; // the position source went away
    service.retryLocation();
    EXPECT_TRUE(service.lastGood()->approximate);
}

TEST(WeatherServiceLive, BerlinForACityByNetworkAddressAndByDeviceLocation)
{
    RecordedBerlin recorded;
    qv::test::LocalHttpServer& server = recorded.server;
    server.serve(QStringLiteral("/json/"), QByteArray(R"({"success":false})"));
    server.serve(QStringLiteral("/"), qv::test::recordedAnswer(recorded.answers, QStringLiteral("berlin-ip.json")));
    server.serve(QStringLiteral("/reverse"), qv::test::recordedAnswer(recorded.answers, QStringLiteral("berlin-reverse.json")));
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::reverseGeocoding), server.origin().toString());
    qputenv(platform::GeoLocationProvider::NmeaVariable, (recorded.answers + QStringLiteral("/berlin.nmea")).toUtf8());
    struct Unset {
        ~Unset() { qunsetenv(platform::GeoLocationProvider::NmeaVariable); }
    } unset;

    const QByteArray nmea = (recorded.answers + QStringLiteral("/berlin.nmea")).toUtf8();
    const QByteArray noSource = (recorded.home.path() + QStringLiteral("/no-such.nmea")).toUtf8();
    struct Way {
        const char* name;
        std::optional<FixedLocation> place;
        LocationConsent consent;
        QByteArray recording; // the position source, or none
        bool approximate;
    };
    const std::vector<Way> ways{
        {"a city", FixedLocation{52.52, 13.405, QStringLiteral("Berlin"), QStringLiteral("DE")}, LocationConsent::denied, nmea, false},
        {"the network address", std::nullopt, LocationConsent::granted, noSource, true},
        {"the device location", std::nullopt, LocationConsent::granted, nmea, false},
    };
    std::vector<std::unique_ptr<WeatherService>> services;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        LocationConsents::write(Preferences::standard(), way.consent);
        qputenv(platform::GeoLocationProvider::NmeaVariable, way.recording);
        services.push_back(std::make_unique<WeatherService>(way.place, WeatherService::Environment::standard()));
        WeatherService& service = *services.back();
        service.refreshIfStale(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(qv::test::waitUntil([&] { return service.state().status == Status::ready; }));
        const WxLive& live = *service.lastGood();
        EXPECT_EQ(live.city, QStringLiteral("Berlin"));
        EXPECT_EQ(live.countryCode, QStringLiteral("DE"));
        EXPECT_EQ(live.temp, 3);
        EXPECT_EQ(live.condition, WxCondition::rain);
        EXPECT_EQ(live.hourly.size(), 12);
        EXPECT_EQ(live.daily.size(), 7);
        EXPECT_EQ(live.rain.size(), 2);
        ASSERT_TRUE(live.air);
        EXPECT_EQ(live.air->index, 43);
        EXPECT_EQ(live.approximate, way.approximate);
    }
    // Only the network-address way asked the providers; only the device location was named by the geocoder.
    EXPECT_EQ(server.count(QStringLiteral("/json/")), 1);
    EXPECT_EQ(server.count(QStringLiteral("/")), 1);
    EXPECT_EQ(server.count(QStringLiteral("/reverse")), 1);

    // A failure publishes its state and keeps the last good reading, now stale.
    WeatherService& city = *services[0];
    server.serve(QStringLiteral("/v1/forecast"), QByteArray("[]"));
    city.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(1800));
    ASSERT_TRUE(qv::test::waitUntil([&] { return city.state().status == Status::error; }));
    EXPECT_EQ(city.state().message, QStringLiteral("Weather data unavailable"));
    EXPECT_EQ(city.lastGood()->temp, 3);

    WeatherService& shared = *services[1];
    server.serve(QStringLiteral("/"), QByteArray(), 500);
    qputenv(platform::GeoLocationProvider::NmeaVariable, noSource);
    WeatherService fresh(std::nullopt, WeatherService::Environment::standard());
    fresh.refreshIfStale(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(qv::test::waitUntil([&] { return fresh.state().status == Status::noLocation; }, 10000));
    EXPECT_FALSE(fresh.lastGood());
    shared.retryLocation(); // no place now, but the reading stays on show
    ASSERT_TRUE(qv::test::waitUntil([&] { return !shared.isRefreshing(); }, 10000));
    EXPECT_EQ(shared.state().status, Status::ready);
    EXPECT_EQ(shared.lastGood()->city, QStringLiteral("Berlin"));
}

// The network address, the device location and the place's name are asked
// for only after the user's yes: before it, and after "Don't Allow", not one
// request reaches the services (all of them on this local server).
TEST(WeatherServiceLive, NothingRevealsThePlaceBeforeTheUsersYes)
{
    RecordedBerlin recorded;
    qv::test::LocalHttpServer& server = recorded.server;
    const QByteArray ip = qv::test::recordedAnswer(recorded.answers, QStringLiteral("berlin-ip.json"));
    for (const char* path : {"/json/", "/", "/json"})
        server.serve(QString::fromLatin1(path), ip);
    server.serve(QStringLiteral("/reverse"), qv::test::recordedAnswer(recorded.answers, QStringLiteral("berlin-reverse.json")));
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::reverseGeocoding), server.origin().toString());
    Preferences::standard().setValue(QStringLiteral("quorvane.weather.userPlaced"), true);
    struct Unset {
        ~Unset() { qunsetenv(platform::GeoLocationProvider::NmeaVariable); }
    } unset;
    const QByteArray nmea = (recorded.answers + QStringLiteral("/berlin.nmea")).toUtf8();
    const QByteArray noSource = (recorded.home.path() + QStringLiteral("/no-such.nmea")).toUtf8();

    struct Case {
        const char* name;
        QByteArray recording;
        bool allow;
        const char* revealing; // the request the yes lets through
        Status status;
        bool approximate;
    };
    const Case cases[] = {
        {"no position source, Allow", noSource, true, "/json/", Status::ready, true},
        {"a position source, Allow", nmea, true, "/reverse", Status::ready, false},
        {"a position source, Don't Allow", nmea, false, nullptr, Status::permissionDenied, false},
        {"no position source, Don't Allow", noSource, false, nullptr, Status::permissionDenied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationConsents::write(Preferences::standard(), LocationConsent::notDetermined);
        qputenv(platform::GeoLocationProvider::NmeaVariable, c.recording);
        server.clearLog();
        std::vector<std::function<void(bool)>> asked;
        const WeatherService::ConsentQuestion question = [&asked](std::function<void(bool)> answer) {
            asked.push_back(std::move(answer));
        };
        WeatherService::Environment env = WeatherService::Environment::standard();
        env.appActive = [] { return true; };
        env.question = &question;
        WeatherService service(std::nullopt, env);
        service.refreshIfStale(QDateTime::currentDateTimeUtc());
        qv::test::waitUntil([] { return false; }, 1500); // longer than any bridge before the answer
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(server.targets(), QStringList()) << "asked before the answer";
        EXPECT_FALSE(service.lastCoordinate());

        asked.back()(c.allow);
        ASSERT_TRUE(qv::test::waitUntil([&] { return service.state().status == c.status; }, 10000));
        if (c.revealing) {
            EXPECT_GE(server.count(QString::fromLatin1(c.revealing)), 1);
            EXPECT_EQ(service.lastGood()->approximate, c.approximate);
            EXPECT_EQ(service.lastGood()->city, QStringLiteral("Berlin"));
        } else {
            service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(3600));
            qv::test::waitUntil([] { return false; }, 1500);
            EXPECT_EQ(server.targets(), QStringList()) << "asked after Don't Allow";
            EXPECT_EQ(service.state().status, Status::permissionDenied);
            EXPECT_FALSE(service.lastCoordinate());
        }
    }
}

TEST(WeatherServiceLive, AnEndlessForecastFailsAtTheCapAndKeepsTheLastGoodReading)
{
    RecordedBerlin recorded;
    WeatherService city(FixedLocation{48.8566, 2.3522, QStringLiteral("Paris"), QStringLiteral("FR")},
                        WeatherService::Environment::standard());
    city.refreshIfStale(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(qv::test::waitUntil([&] { return city.state().status == Status::ready; }));

    // As fast as the socket takes it (a paced answer sends what a held-up
    // thread owes it in one burst), far past what the connection holds in flight.
    const qint64 inFlight = qv::test::LocalHttpServer::kernelInFlightBytes();
    qv::test::LocalHttpServer::Answer endless;
    endless.endless = true;
    endless.body = QByteArray(64 * 1024, ' ');
    endless.paceMs = 0;
    endless.endlessLimit = 4 * (WeatherFetch::ForecastCap + inFlight);
    recorded.server.serve(QStringLiteral("/v1/forecast"), endless);
    city.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(1800));
    ASSERT_TRUE(qv::test::waitUntil([&] { return city.state().status == Status::error; }));
    EXPECT_EQ(city.state().message, QStringLiteral("Weather data unavailable"));
    EXPECT_EQ(city.lastGood()->temp, 3);
    EXPECT_LT(recorded.server.bodyBytesSent(), WeatherFetch::ForecastCap + inFlight);
}

TEST(WeatherServiceSource, TheShortcutsWeatherReadsTheCityService)
{
    RecordedBerlin recorded;

    // The source's city services live as long as the process: each run asks
    // for a place of its own, which no service has read yet.
    static int runs = 0;
    const WeatherPlace place{-33.8688, 151.2093 + 0.0001 * ++runs, QStringLiteral("Sydney"), QStringLiteral("AU")};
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
