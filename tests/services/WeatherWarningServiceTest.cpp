/*
 * Checks how the warning service picks a source from coordinates, spaces its fetches, parses two
 * JSON formats and orders the current warnings. FakeSource replaces the network wherever ensure()
 * is driven, and since ensure() takes the time as an argument, spacing is tested with offsets from
 * T0 instead of real waiting. The two JSON literals go straight into the static parsers, and the
 * request test serves them again over a local HTTP server to the static fetch(). For fetches and
 * parsers alike, an empty optional means failure, while an engaged but empty list is a valid
 * answer.
 */
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherWarningService.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QTimeZone>
#include <QTimer>
#include <QCoro/QCoroTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace qv;
using Severity = WeatherWarning::Severity;

namespace {

const QDateTime T0(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(0));

// Six features that must yield three warnings. The second repeats identifier A and is dropped, the
// fifth has an empty event, and the sixth has properties that are not an object. The third lacks
// IDENTIFIER and takes the feature id; the fourth has neither and takes its event text.
const char* dwdAnswer = R"({"type":"FeatureCollection","features":[
 {"type":"Feature","id":"Warnungen_Gemeinden.1","properties":{"IDENTIFIER":"A","EVENT":"FROST","EC_GROUP":"FROST","SEVERITY":"Minor","ONSET":"2025-03-14T18:00:00+01:00","EXPIRES":"2025-03-15T09:00:00Z","DESCRIPTION":"Es tritt Frost auf."}},
 {"type":"Feature","id":"Warnungen_Gemeinden.2","properties":{"IDENTIFIER":"A","EVENT":"STURMBÖEN","EC_GROUP":"WIND","SEVERITY":"Severe"}},
 {"type":"Feature","id":"Warnungen_Gemeinden.3","properties":{"EVENT":"GLATTEIS","EC_GROUP":"GLAZE","SEVERITY":"SEVERE","DESCRIPTION":""}},
 {"type":"Feature","properties":{"EVENT":"UV","EC_GROUP":"NEBULA"}},
 {"type":"Feature","properties":{"EVENT":""}},
 {"type":"Feature","properties":"none"}]})";

// The first entry has effective but no onset, the second repeats id x with unusable dates, and the
// third has nothing but an event, which then also serves as its id.
const char* nwsAnswer = R"({"type":"FeatureCollection","features":[
 {"properties":{"id":"x","event":"Winter Storm Warning","severity":"Severe","headline":"Snow tonight","effective":"2025-03-14T10:00:00.000Z","expires":"2025-03-15T10:00:00-05:00"}},
 {"properties":{"id":"x","event":"Wind Advisory","severity":"unknown","onset":"2025-03-14","ends":"2025-03-14T20:00:00"}},
 {"properties":{"event":"Flood Watch"}}]})";

struct FakeSource {
    int fetches = 0;
    // Starts as a successful fetch with no warnings; reset() turns it into a failed fetch.
    std::optional<WeatherWarningService::Warnings> answer = WeatherWarningService::Warnings{};
    bool hold = false;
    std::shared_ptr<QTimer> gate;

    WeatherWarningService::Fetch fetch()
    {
        // The captured pointer lives in the closure, not in the coroutine frame, and is read again
        // after the wait. Both the closure and this FakeSource must therefore outlive a suspended
        // fetch, which is why tests declare the source before the service. Without hold nothing
        // suspends, so the answer is ready when the call returns and tests need no event loop.
        return [this](RainRadarProvider, double, double) -> QCoro::Task<std::optional<WeatherWarningService::Warnings>> {
            ++fetches;
            if (hold) {
                gate = std::make_shared<QTimer>();
                gate->setSingleShot(true);
                // An hour, so that in practice the fetch stays pending until a test restarts the
                // timer with a shorter interval.
                gate->start(3600 * 1000);
                // This copy sits in the coroutine frame and keeps the awaited timer alive even if
                // a later held fetch replaces gate.
                auto keep = gate;
                co_await *keep;
            }
            std::optional<WeatherWarningService::Warnings> copy = answer; // co_return of a member would move from it
            co_return copy;
        };
    }
};

} // namespace

TEST(WeatherWarnings, SourceBoxesIncludeTheirBounds)
{
    // Points lying exactly on the edges of a box still belong to it. The last point, 50/20, is in
    // no box, so ensure() must not fetch and current() stays empty.
    EXPECT_EQ(WeatherWarningService::provider(46.4, 16.0), RainRadarProvider::dwd);
    EXPECT_EQ(WeatherWarningService::provider(55.8, 4.6), RainRadarProvider::dwd);
    EXPECT_EQ(WeatherWarningService::provider(49.4, -66.9), RainRadarProvider::noaa);
    EXPECT_EQ(WeatherWarningService::provider(50, 20), std::nullopt);

    FakeSource source;
    WeatherWarningService service(source.fetch());
    service.ensure(50, 20, T0);
    EXPECT_EQ(source.fetches, 0);
    EXPECT_TRUE(service.current(50, 20, T0).isEmpty());
}

TEST(WeatherWarnings, SpacingIs600SecondsAnd120AfterAFailureWithOneFetchInFlight)
{
    FakeSource source;
    source.hold = true;
    WeatherWarningService service(source.fetch());
    service.ensure(52.52, 13.40, T0);
    service.ensure(52.52, 13.40, T0.addSecs(700)); // still in flight
    EXPECT_EQ(source.fetches, 1);
    // Restarting the single-shot timer at zero releases the held fetch, but its timeout is
    // delivered only once the event loop runs. The wait below has a condition that never holds and
    // serves just to give the loop that time.
    source.gate->start(0);
    qv::test::waitUntil([] { return false; }, 20);
    source.hold = false;
    // Spacing counts from the time passed to the ensure() that started the fetch, here T0. The
    // refused call at T0 + 700 must not move that mark, otherwise the fetch at T0 + 600 would not
    // happen.
    service.ensure(52.52, 13.40, T0.addSecs(599));
    EXPECT_EQ(source.fetches, 1);
    service.ensure(52.52, 13.40, T0.addSecs(600));
    EXPECT_EQ(source.fetches, 2);

    source.answer.reset(); // a failure at T0 + 1200
    service.ensure(52.52, 13.40, T0.addSecs(1200));
    EXPECT_EQ(source.fetches, 3);
    // After the failure at 1200 the shorter spacing applies: 1319 is still too early, 1320 fetches
    // again.
    service.ensure(52.52, 13.40, T0.addSecs(1200 + 119));
    EXPECT_EQ(source.fetches, 3);
    service.ensure(52.52, 13.40, T0.addSecs(1200 + 120));
    EXPECT_EQ(source.fetches, 4);
}

TEST(WeatherWarnings, AnEqualListDoesNotNotify)
{
    FakeSource source;
    source.answer = WeatherWarningService::Warnings{WeatherWarning{QStringLiteral("A"), QStringLiteral("Frost"), Severity::minor,
                                                                   std::nullopt, std::nullopt, std::nullopt, QStringLiteral("DWD")}};
    WeatherWarningService service(source.fetch());
    int changes = 0;
    QObject::connect(&service, &WeatherWarningService::warningsChanged, [&] { ++changes; });
    service.ensure(52.52, 13.40, T0);
    // The second fetch does run, as 600 seconds have passed, but it brings the same list, so the
    // count of signals stays at one.
    service.ensure(52.52, 13.40, T0.addSecs(600));
    EXPECT_EQ(source.fetches, 2);
    EXPECT_EQ(changes, 1);
    source.answer = WeatherWarningService::Warnings{};
    service.ensure(52.52, 13.40, T0.addSecs(1200));
    EXPECT_EQ(changes, 2); // an empty list replaces the old one
}

TEST(WeatherWarnings, TheGermanParserDeduplicatesAndTitlesByLanguage)
{
    const auto english = WeatherWarningService::parseDWD(dwdAnswer, false);
    ASSERT_TRUE(english);
    ASSERT_EQ(english->size(), 3);
    EXPECT_EQ(english->at(0).id, QStringLiteral("A"));
    EXPECT_EQ(english->at(0).title, QStringLiteral("Frost"));
    EXPECT_EQ(english->at(0).detail, QStringLiteral("Es tritt Frost auf."));
    // The onset 18:00+01:00 is 17:00 in UTC.
    EXPECT_EQ(english->at(0).from, QDateTime(QDate(2025, 3, 14), QTime(17, 0), QTimeZone(0)));
    EXPECT_EQ(english->at(1).id, QStringLiteral("Warnungen_Gemeinden.3"));
    EXPECT_EQ(english->at(1).title, QStringLiteral("Icy roads"));
    EXPECT_EQ(english->at(1).severity, Severity::severe);
    // An empty DESCRIPTION becomes no detail rather than an empty string.
    EXPECT_EQ(english->at(1).detail, std::nullopt);
    EXPECT_EQ(english->at(2).id, QStringLiteral("UV"));
    EXPECT_EQ(english->at(2).title, QStringLiteral("UV")); // three characters, unlisted group

    const auto german = WeatherWarningService::parseDWD(dwdAnswer, true);
    EXPECT_EQ(german->at(0).title, QStringLiteral("Frost"));
    EXPECT_EQ(german->at(1).title, QStringLiteral("Glatteis"));
    // The capital Ö must be lowered too, so the case change cannot be limited to ASCII letters.
    EXPECT_EQ(WeatherWarningService::germanTitle(QStringLiteral("STURMBÖEN"), QStringLiteral("nebula"), false),
              QStringLiteral("Sturmböen"));

    // A features entry that is not an object fails the whole answer, unlike a feature whose
    // properties are unusable, which is merely skipped.
    for (const char* body : {"", "[]", R"({"features":{}})", R"({"features":[1]})", R"({"type":"x"})"})
        EXPECT_FALSE(WeatherWarningService::parseDWD(QByteArray(body), false)) << body;
    EXPECT_EQ(WeatherWarningService::parseDWD(R"({"features":[]})", false), WeatherWarningService::Warnings{});
}

TEST(WeatherWarnings, TheAmericanParserKeepsDuplicatesAndFallsBackOnDates)
{
    const auto list = WeatherWarningService::parseNWS(nwsAnswer);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(list->at(0).id, list->at(1).id);
    // Without an onset the start comes from effective. The end, 10:00-05:00, is 15:00 UTC.
    EXPECT_EQ(list->at(0).from, QDateTime(QDate(2025, 3, 14), QTime(10, 0), QTimeZone(0)));
    EXPECT_EQ(list->at(0).until, QDateTime(QDate(2025, 3, 15), QTime(15, 0), QTimeZone(0)));
    EXPECT_EQ(list->at(0).detail, QStringLiteral("Snow tonight"));
    EXPECT_EQ(list->at(1).severity, Severity::minor);
    EXPECT_EQ(list->at(1).from, std::nullopt);  // a date alone
    EXPECT_EQ(list->at(1).until, std::nullopt); // no zone
    EXPECT_EQ(list->at(2).id, QStringLiteral("Flood Watch"));
    EXPECT_EQ(list->at(2).source, QStringLiteral("NWS"));
}

TEST(WeatherWarnings, DatesNeedATimeAndAZone)
{
    // Fractions of a second are optional, but the seconds themselves are required, so 18:00Z is
    // refused. Month 13 and a null string give no date either.
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("2025-03-14T18:00:00+01:00"), true},
        {QStringLiteral("2025-03-14T18:00:00.123Z"), true},
        {QStringLiteral("2025-03-14T18:00:00Z"), true},
        {QStringLiteral("2025-03-14"), false},
        {QStringLiteral("2025-03-14T18:00:00"), false},
        {QStringLiteral("2025-03-14T18:00Z"), false},
        {QStringLiteral("2025-13-14T18:00:00Z"), false},
        {QString(), false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(WeatherWarningService::date(text).has_value(), valid) << text.toStdString();
    EXPECT_EQ(WeatherWarningService::severity(QStringLiteral("sEvErE")), Severity::severe);
    EXPECT_EQ(WeatherWarningService::severity(QStringLiteral("unknown")), Severity::minor);
}

TEST(WeatherWarnings, CurrentDropsEndedWarningsAndSortsBySeverityThenStart)
{
    // Hours are relative to T0 and may be negative for a start in the past; nullopt leaves that
    // end of the period open.
    auto warning = [](const char* id, Severity s, std::optional<int> fromHour, std::optional<int> untilHour) {
        WeatherWarning w;
        w.id = QString::fromLatin1(id);
        w.severity = s;
        if (fromHour) w.from = T0.addSecs(*fromHour * 3600);
        if (untilHour) w.until = T0.addSecs(*untilHour * 3600);
        return w;
    };
    FakeSource source;
    source.answer = WeatherWarningService::Warnings{
        warning("ended", Severity::extreme, std::nullopt, 0),
        warning("severe-early", Severity::severe, -5, std::nullopt),
        warning("extreme-late", Severity::extreme, 3, 6),
        warning("severe-nostart", Severity::severe, std::nullopt, 4),
        warning("minor", Severity::minor, 1, 2),
    };
    WeatherWarningService service(source.fetch());
    service.ensure(52.52, 13.40, T0);
    QStringList ids;
    for (const WeatherWarning& w : service.current(52.52, 13.40, T0))
        ids << w.id;
    // The warning starting three hours from now is kept and leads by severity. Among the severe
    // ones a missing start sorts before a start five hours ago; they were supplied the other way
    // round, so input order cannot explain the result.
    EXPECT_EQ(ids, QStringList({"extreme-late", "severe-nostart", "severe-early", "minor"}));
}

TEST(WeatherWarnings, RequestsCarryTheExactQueryAndHeadersAndTakeOnlyStatus200)
{
    qv::test::ScopedDataHome home;
    Preferences::resetStandard();
    qv::test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // Both hosts are redirected through preferences before the first fetch, so the real request
    // code runs against the local server.
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::dwd), server.origin().toString());
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::nws), server.origin().toString());
    server.serve(QStringLiteral("/geoserver/dwd/ows"), QByteArray(dwdAnswer));
    server.serve(QStringLiteral("/alerts/active"), QByteArray(nwsAnswer));

    // The test body is not a coroutine, so waitFor runs an event loop until the request has
    // finished.
    const auto dwd = QCoro::waitFor(WeatherWarningService::fetch(RainRadarProvider::dwd, 52.52, 13.405));
    ASSERT_TRUE(dwd);
    // Compared as raw text, so parameter order and percent-encoding matter too. The point has
    // latitude first and four decimals: 13.405 becomes 13.4050.
    EXPECT_EQ(server.requestLines().last(),
              QStringLiteral("GET /geoserver/dwd/ows?service=WFS&version=2.0.0&request=GetFeature"
                             "&typeName=dwd%3AWarnungen_Gemeinden&outputFormat=application%2Fjson&count=12"
                             "&propertyName=EVENT%2CHEADLINE%2CSEVERITY%2CONSET%2CEXPIRES%2CEC_GROUP%2CDESCRIPTION%2CIDENTIFIER"
                             "&CQL_FILTER=INTERSECTS%28THE_GEOM%2C%20POINT%2852.5200%2013.4050%29%29 HTTP/1.1"));
    const QByteArray head = server.requestHeaders().last();
    EXPECT_TRUE(head.contains("User-Agent: Quorvane"));
    EXPECT_TRUE(head.contains("Accept: application/geo+json, application/json"));

    const auto nws = QCoro::waitFor(WeatherWarningService::fetch(RainRadarProvider::noaa, 40.7128, -74.006));
    ASSERT_TRUE(nws);
    const QUrlQuery query(server.targets().last().section(QLatin1Char('?'), 1));
    // Decoded before comparing, so here the value counts and not how its comma was encoded.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("point"), QUrl::FullyDecoded), QStringLiteral("40.7128,-74.0060"));

    for (int status : {201, 304, 500}) {
        // The served body remains the one that parsed above; the status alone is varied.
        server.serve(QStringLiteral("/alerts/active"), QByteArray(nwsAnswer), status);
        EXPECT_FALSE(QCoro::waitFor(WeatherWarningService::fetch(RainRadarProvider::noaa, 40.7, -74.0))) << status;
    }
    qv::test::LocalHttpServer::Answer big;
    big.body = QByteArray(2 * 1024 * 1024, ' ');
    server.serve(QStringLiteral("/alerts/active"), big);
    EXPECT_FALSE(QCoro::waitFor(WeatherWarningService::fetch(RainRadarProvider::noaa, 40.7, -74.0)));
    Preferences::resetStandard();
}
