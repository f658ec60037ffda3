/*
 * Checks the detailed air reading from the bytes of an answer up to the service that keeps one
 * reading per place. The parser tests feed a recorded answer, or altered copies of it, to parse
 * with a fixed time. The service tests then drive refreshIfStale with times they choose, run the
 * event loop until the place is no longer in flight, and look at the reading and the two failure
 * marks. One of them replaces the fetch with a coroutine, the other sends real requests to a local
 * HTTP server.
 */
#include "services/weather/AirQualityService.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

// 12:15 UTC is 14:15 in Munich on this day, which fits the 14:00 hour at which the recorded hourly
// list begins.
const QDateTime kAirNow(QDate(2024, 5, 1), QTime(12, 15), QTimeZone::utc());

// Runs the event loop so that coroutines and network replies can go on. A timeout returns without
// a word, so the expectations after the call have to show that the awaited state came. AllEvents
// does not wait for new events, so done is polled in quick turns.
void airSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(AirReading, BandsUvAndPollenTitles)
{
    using B = WxAirQuality::Band;
    // The pairs sit on both sides of a limit: 19 is still good and 20 is fair, 99 is very poor and
    // 100 extreme. A negative index falls into the lowest band.
    const struct {
        int eu;
        B band;
    } cases[] = {{-5, B::good}, {19, B::good}, {20, B::fair}, {99, B::veryPoor}, {100, B::extreme}};
    for (const auto& c : cases) {
        AirReading r;
        r.euAQI = c.eu;
        EXPECT_EQ(r.band(), c.band) << c.eu;
    }
    EXPECT_EQ(AirReading::uvTitle(2.99), QStringLiteral("Low"));
    EXPECT_EQ(AirReading::uvTitle(3), QStringLiteral("Moderate"));
    EXPECT_EQ(AirReading::uvTitle(11), QStringLiteral("Extreme"));
    EXPECT_EQ((AirReading::Pollen{QStringLiteral("weed"), 1}.title()), QStringLiteral("Ragweed"));
}

TEST(AirQualityService, ParsesTheRecordedAnswer)
{
    const auto r = AirQualityService::parse(test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS),
                                                                 QStringLiteral("munich-air-quality-detail.json")),
                                            kAirNow);
    // An assertion rather than an expectation, because the lines below dereference r.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->euAQI, 52);
    EXPECT_EQ(r->usAQI, 140);
    // A missing value turns into 0 here, which differs from 14.2 and so fails the check instead of
    // reading an empty optional.
    EXPECT_DOUBLE_EQ(r->pm25.value_or(0), 14.2);
    EXPECT_EQ(r->uv, 5.2);
    EXPECT_FALSE(r->hourly.isEmpty());
    // Equal pollen keep the species order: birch, alder, grass.
    QStringList kinds;
    for (const auto& p : r->pollen)
        kinds << p.kind;
    EXPECT_EQ(kinds, QStringList({"birch", "alder", "grass"}));
    // From the 14:00 hour on; the null hour stays a gap at 15:00.
    EXPECT_EQ(r->hourly, (QVector<std::optional<int>>{52, std::nullopt, 58, 61}));
    EXPECT_EQ(r->updated, kAirNow);
}

TEST(AirQualityService, AnswersWithoutAUsableIndexGiveNoReading)
{
    // The hourly column counts only where reading is true. Halves round away from zero and not to
    // the even number: 3.5 gives 4 and 2.5 gives 3. A time field that is no list costs the hours
    // but not the reading.
    const struct {
        const char* body;
        bool reading;
        QVector<std::optional<int>> hourly;
    } cases[] = {
        {R"({"current":{"european_aqi":"42"}})", false, {}},
        {R"({"current":{"european_aqi":1e308}})", false, {}},
        {R"({"current":{"european_aqi":null,"pm10":4}})", false, {}},
        {R"({"current":{"pm10":4}})", false, {}},
        {R"({"current":[]})", false, {}},
        {R"(<html>oops</html>)", false, {}},
        {R"({"current":{"european_aqi":42.5}})", true, {}},
        // No current time: the hours start at the first entry.
        {R"({"current":{"european_aqi":1},"hourly":{"time":["a","b"],"european_aqi":[3.5,2.5]}})", true, {4, 3}},
        // Every hour before the current one: from the first.
        {R"({"current":{"european_aqi":1,"time":"2030-01-01T00:00"},"hourly":{"time":["2024"],"european_aqi":[7]}})", true, {7}},
        {R"({"current":{"european_aqi":1},"hourly":{"time":"x","european_aqi":[7]}})", true, {}},
    };
    for (const auto& c : cases) {
        const auto r = AirQualityService::parse(QByteArray(c.body), kAirNow);
        EXPECT_EQ(bool(r), c.reading) << c.body;
        if (r) {
            EXPECT_EQ(r->hourly, c.hourly) << c.body;
        }
    }
    EXPECT_EQ(AirQualityService::parse(R"({"current":{"european_aqi":42.5}})", kAirNow)->euAQI, 43);
}

// Every number of the answer missing, of another type, negative or beyond
// what air holds: a missing one is left out, an impossible one refuses the
// whole answer as made up.
TEST(AirQualityService, ImpossibleNumbersRefuseTheAnswerAndMissingOnesAreLeftOut)
{
    const QByteArray recorded = test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS),
                                                     QStringLiteral("munich-air-quality-detail.json"));
    // Parsed once and copied for each case, so that one altered number never carries over into the
    // next case.
    const nlohmann::json base = nlohmann::json::parse(recorded.constData(), recorded.constData() + recorded.size());
    struct Case { const char* key; nlohmann::json value; bool malformed; };
    // The limits themselves are accepted: an index of 1000 and a UV index of 20 pass, 1000.5 and
    // 21 do not. A text or null counts as missing here. A european_aqi of the wrong type has no
    // place in this table, since it gives no reading, and the loop expects one wherever malformed
    // is false.
    const std::vector<Case> cases{
        {"european_aqi", -80, true}, {"european_aqi", 999999, true}, {"european_aqi", 1000.5, true},
        {"us_aqi", -1, true}, {"us_aqi", 5000, true},
        {"pm2_5", -20, true}, {"pm2_5", 6000, true}, {"pm10", -1e300, true}, {"pm10", 1e300, true},
        {"ozone", -0.5, true}, {"nitrogen_dioxide", 1e9, true}, {"sulphur_dioxide", -3, true},
        {"carbon_monoxide", 1e7, true}, {"uv_index", 21, true}, {"uv_index", -1, true},
        {"birch_pollen", -2, true}, {"grass_pollen", 1e6, true},
        {"pm2_5", "12", false}, {"pm2_5", nullptr, false}, {"pm10", "lots", false}, {"pm10", nlohmann::json::array(), false},
        {"uv_index", "5", false}, {"ozone", nullptr, false}, {"us_aqi", "140", false},
        {"european_aqi", 1000, false}, {"uv_index", 20, false}, {"pm2_5", 0, false},
    };
    for (const Case& c : cases) {
        nlohmann::json j = base;
        // Replaces the recorded number, or adds the key if the recording lacks it.
        j["current"][c.key] = c.value;
        bool malformed = false;
        const auto r = AirQualityService::parse(QByteArray::fromStdString(j.dump()), kAirNow, &malformed);
        const std::string name = std::string(c.key) + " = " + c.value.dump();
        EXPECT_EQ(malformed, c.malformed) << name;
        // Leaving out any number but the index still yields a reading, so in this table a reading
        // and the malformed flag exclude each other.
        EXPECT_EQ(bool(r), !c.malformed) << name;
    }
    // Missing concentrations are absent, never 0.
    nlohmann::json j = base;
    j["current"].erase("pm2_5");
    j["current"]["pm10"] = "21.7";
    const auto r = AirQualityService::parse(QByteArray::fromStdString(j.dump()), kAirNow);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pm25, std::nullopt);
    EXPECT_EQ(r->pm10, std::nullopt);
    EXPECT_EQ(r->ozone, 88.0);

    // Every case the same way for the hourly list: a gap keeps its hour, an impossible hour refuses.
    struct Hour { nlohmann::json value; std::optional<std::optional<int>> kept; };
    // The two optionals mean different things. An empty outer one says the whole answer is
    // refused; a set outer one with an empty inner one says the hour stays as a gap. Hence
    // std::optional<int>() for a gap, as std::nullopt would empty the outer one.
    const std::vector<Hour> hours{
        {nullptr, std::optional<int>()}, {"55", std::optional<int>()}, {nlohmann::json::object(), std::optional<int>()},
        {54.5, std::optional<int>(55)}, {-1, std::nullopt}, {1e300, std::nullopt}, {5000, std::nullopt},
    };
    for (const Hour& h : hours) {
        nlohmann::json hourly = base;
        // Entry 3 is the 15:00 hour, the second one kept, as the list starts at 14:00. With 54.5
        // there the result is 52, 55, 58, 61.
        hourly["hourly"]["european_aqi"][3] = h.value;
        bool malformed = false;
        const auto read = AirQualityService::parse(QByteArray::fromStdString(hourly.dump()), kAirNow, &malformed);
        EXPECT_EQ(malformed, !h.kept) << h.value.dump();
        if (h.kept) {
            ASSERT_TRUE(read) << h.value.dump();
            EXPECT_EQ(read->hourly, (QVector<std::optional<int>>{52, *h.kept, 58, 61})) << h.value.dump();
        }
    }
    // JSON has no NaN or infinity: such an answer is not read at all.
    for (const char* number : {"NaN", "Infinity", "-Infinity"}) {
        QByteArray body = recorded;
        // The bytes are edited as text because the JSON library writes NaN and infinity as null,
        // which would test a missing number instead.
        body.replace("\"pm10\":21.7", "\"pm10\":" + QByteArray(number));
        // If the recording no longer held exactly this text, replace would change nothing and the
        // parser would get the plain answer.
        ASSERT_NE(body, recorded);
        bool malformed = false;
        EXPECT_FALSE(AirQualityService::parse(body, kAirNow, &malformed)) << number;
    }
}

TEST(AirQualityService, AMadeUpAnswerMarksThePlaceMalformedUntilAReadingComes)
{
    AirAnswer next;
    // The lambda refers to next, so each fetch returns what the test has put there by then. next
    // is declared first and therefore outlives the service.
    AirQualityService service([&next](double, double) -> QCoro::Task<AirAnswer> { co_return next; });
    next.malformed = true;
    service.refreshIfStale(30, 30, kAirNow);
    airSpinUntil([&] { return !service.isInFlight(30, 30); });
    EXPECT_TRUE(service.isUnavailable(30, 30));
    EXPECT_TRUE(service.isMalformed(30, 30));

    // A plain failure next time is no longer called made up.
    next.malformed = false;
    // 300 s after the failure the place may be asked again.
    service.refreshIfStale(30, 30, kAirNow.addSecs(300));
    airSpinUntil([&] { return !service.isInFlight(30, 30); });
    EXPECT_TRUE(service.isUnavailable(30, 30));
    EXPECT_FALSE(service.isMalformed(30, 30));

    next.reading = AirReading::demo();
    // The age of a reading counts from its updated time, so this line sets when it goes stale.
    next.reading->updated = kAirNow.addSecs(600);
    service.refreshIfStale(30, 30, kAirNow.addSecs(600));
    airSpinUntil([&] { return !service.isInFlight(30, 30); });
    EXPECT_FALSE(service.isUnavailable(30, 30));
    EXPECT_FALSE(service.isMalformed(30, 30));

    // A made-up answer later keeps the reading on show.
    next = AirAnswer{std::nullopt, true};
    // 4200 s is 3600 s after the reading's 600 s, just old enough for another request.
    service.refreshIfStale(30, 30, kAirNow.addSecs(4200));
    airSpinUntil([&] { return !service.isInFlight(30, 30); });
    EXPECT_TRUE(service.reading(30, 30));
    EXPECT_FALSE(service.isMalformed(30, 30));
}

TEST(AirQualityService, FetchesOncePerPlaceAndKeepsAnOlderReading)
{
    qv::test::ScopedDataHome home;
    Preferences::resetStandard();
    qv::test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // Set before the service is made, so that its requests go to the local server and not to the
    // public host.
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::airQuality), server.origin().toString());
    server.serve(QStringLiteral("/v1/air-quality"),
                 test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS), QStringLiteral("munich-air-quality-detail.json")));

    AirQualityService service;
    service.refreshIfStale(48.137, 11.576, kAirNow);
    // 48.1351 and 11.5799 round to 48.14 and 11.58, as do the coordinates of the first call, which
    // is still in flight.
    service.refreshIfStale(48.1351, 11.5799, kAirNow); // the same place, already asked
    EXPECT_TRUE(service.isInFlight(48.14, 11.58));
    airSpinUntil([&] { return !service.isInFlight(48.14, 11.58); });
    ASSERT_EQ(server.targets().size(), 1);
    // The place is known by two decimals, but the request carries four decimals of the coordinates
    // that caused it. Commas in the lists are percent-encoded as %2C.
    EXPECT_EQ(server.targets().front(),
              QStringLiteral("/v1/air-quality?latitude=48.1370&longitude=11.5760&current=alder_pollen%2Cbirch_pollen%2C"
                             "grass_pollen%2Cmugwort_pollen%2Colive_pollen%2Cragweed_pollen%2Ceuropean_aqi%2Cus_aqi%2C"
                             "pm2_5%2Cpm10%2Cozone%2Cnitrogen_dioxide%2Csulphur_dioxide%2Ccarbon_monoxide%2Cuv_index"
                             "&hourly=european_aqi&forecast_days=2&timezone=auto"));
    ASSERT_TRUE(service.reading(48.1351, 11.5799));
    EXPECT_EQ(service.reading(48.1351, 11.5799)->usAQI, 140);

    // A failure an hour later keeps the reading and marks nothing.
    server.serve(QStringLiteral("/v1/air-quality"), QByteArray("{}"), 500);
    // Taken while the reading is there, as the hour is measured from this time: at 3599 s nothing
    // is sent, at 3600 s the second request goes out.
    const QDateTime updated = service.reading(48.14, 11.58)->updated;
    service.refreshIfStale(48.137, 11.576, updated.addSecs(3599));
    EXPECT_FALSE(service.isInFlight(48.14, 11.58));
    service.refreshIfStale(48.137, 11.576, updated.addSecs(3600));
    airSpinUntil([&] { return !service.isInFlight(48.14, 11.58); });
    EXPECT_EQ(server.targets().size(), 2);
    EXPECT_TRUE(service.reading(48.14, 11.58));
    // A failed refresh marks a place only when it has no reading to show.
    EXPECT_FALSE(service.isUnavailable(48.14, 11.58));

    // A place that never had a reading is marked, and not asked again within five minutes.
    service.refreshIfStale(10, 10, kAirNow);
    airSpinUntil([&] { return !service.isInFlight(10, 10); });
    EXPECT_TRUE(service.isUnavailable(10, 10));
    service.refreshIfStale(10, 10, kAirNow.addSecs(299));
    EXPECT_FALSE(service.isInFlight(10, 10));
    // Two requests for the first place and one for this one; the call at 299 s added none.
    EXPECT_EQ(server.targets().size(), 3);

    // A body of 10 MB is no reading.
    qv::test::LocalHttpServer::Answer big;
    big.body = QByteArray(10 * 1024 * 1024, ' ');
    server.serve(QStringLiteral("/v1/air-quality"), big);
    service.refreshIfStale(20, 20, kAirNow);
    airSpinUntil([&] { return !service.isInFlight(20, 20); });
    EXPECT_TRUE(service.isUnavailable(20, 20));
    Preferences::resetStandard();
}
