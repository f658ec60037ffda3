/*
 * Runs the city search and the reverse geocoder against a local HTTP server, and their parsers
 * directly on fixed JSON. Preferences carry the host addresses, so the tests steer requests by
 * writing a preference, then read the server's log to see what was sent. A coroutine's result is
 * fetched with QCoro::waitFor, which runs an event loop until it is ready. The parsers return an
 * optional, which keeps an unreadable answer apart from a readable one that holds nothing.
 */
#include "services/weather/PlaceSearch.h"
#include "services/weather/ReverseGeocoder.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherService.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Sends both services to the local server for one test. The data home is a member, so it is in
// place before the constructor body resets the preferences, and it outlives the reset in the
// destructor.
struct SearchServer {
    qv::test::ScopedDataHome home;
    qv::test::LocalHttpServer server;
    SearchServer()
    {
        Preferences::resetStandard();
        // The server starts before its origin is read for the preferences.
        server.start();
        Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::geocoding), server.origin().toString());
        Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::reverseGeocoding), server.origin().toString());
    }
    ~SearchServer() { Preferences::resetStandard(); }
};

// The third entry has no country or region on purpose: those fields may be absent. The first has a
// lower-case country code, to be raised to DE.
const char* threeResults = R"({"results":[
  {"id":2950159,"name":"Berlin","latitude":52.52,"longitude":13.41,"country":"Germany","country_code":"de","admin1":"Land Berlin"},
  {"id":5083330,"name":"Berlin","latitude":44.47,"longitude":-71.19,"country":"United States","country_code":"US","admin1":"New Hampshire"},
  {"id":1,"name":"Berlin","latitude":1,"longitude":2}]})";

} // namespace

TEST(SearchCities, ShortTextSendsNothingAndLongerTextArrivesTrimmedAndLiteral)
{
    SearchServer s;
    s.server.serve(QStringLiteral("/v1/search"), QByteArray(threeResults));
    // Length counts after trimming: five characters shrink to one, which is too short. Two are
    // enough, as 東京 shows below.
    EXPECT_TRUE(QCoro::waitFor(PlaceSearch::searchCities(QStringLiteral("  a  "))).isEmpty());
    EXPECT_TRUE(s.server.requestLines().isEmpty());

    for (const QString& text : {QStringLiteral("Oslo\n"), QStringLiteral("C++"), QStringLiteral("a&b=c#d%e+\"f\""), QStringLiteral("東京")}) {
        const QList<GeoSuggestion> found = QCoro::waitFor(PlaceSearch::searchCities(text));
        EXPECT_EQ(found.size(), 3);
        const QUrlQuery query(s.server.targets().last().section(QLatin1Char('?'), 1));
        // An unescaped & would end the name at "a" and add an item to the query, which the count
        // of three items below would catch too.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), text.trimmed());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("count")), QStringLiteral("6"));
        EXPECT_EQ(query.queryItems().size(), 3);
    }
    // The body is a good answer, so the empty result can only come from the status 429.
    s.server.serve(QStringLiteral("/v1/search"), QByteArray(threeResults), 429);
    EXPECT_TRUE(QCoro::waitFor(PlaceSearch::searchCities(QStringLiteral("Berlin"))).isEmpty());
}

// A search that finds nothing says why: the host is not reached, its answer
// is unreadable, or it knows no place of that name.
TEST(SearchCities, AFailedSearchSaysWhy)
{
    SearchServer s;
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        QString problem;
    };
    const QString unavailable = QStringLiteral("The city search is unavailable right now.");
    // A readable answer without results means that the place is unknown. The "{}" sent with 503
    // would read the same way, so the status has to be looked at before the body.
    const Case cases[] = {
        {"no such place", R"({"generationtime_ms":0.5})", 200, QStringLiteral("Place not found")},
        {"garbage", "<html>busy</html>", 200, unavailable},
        {"refused by the host", "{}", 503, unavailable},
    };
    for (const Case& c : cases) {
        s.server.serve(QStringLiteral("/v1/search"), c.body, c.status);
        const PlaceSearch::Outcome found = QCoro::waitFor(PlaceSearch::search(QStringLiteral("Berlin")));
        EXPECT_TRUE(found.places.isEmpty()) << c.what;
        EXPECT_EQ(found.problem, c.problem) << c.what;
    }
    s.server.serve(QStringLiteral("/v1/search"), QByteArray(threeResults));
    const PlaceSearch::Outcome berlin = QCoro::waitFor(PlaceSearch::search(QStringLiteral("Berlin")));
    EXPECT_EQ(berlin.places.size(), 3);
    EXPECT_FALSE(berlin.problem);
    // Text too short to search is not a failure: no problem is reported.
    EXPECT_FALSE(QCoro::waitFor(PlaceSearch::search(QStringLiteral("B"))).problem);

    // Nobody listening: no connection.
    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::geocoding),
                                     QStringLiteral("http://127.0.0.1:9"));
    // The new address takes effect within the same test, so the host is looked up again for a
    // later search.
    EXPECT_EQ(QCoro::waitFor(PlaceSearch::search(QStringLiteral("Berlin"))).problem, QStringLiteral("No connection"));
}

TEST(SearchCities, OneBadResultEmptiesTheAnswer)
{
    const auto found = PlaceSearch::parse(QByteArray(threeResults));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3);
    EXPECT_EQ(found->at(0).countryCode, QStringLiteral("DE"));
    EXPECT_EQ(found->at(0).detail(), QStringLiteral("Land Berlin, Germany"));
    EXPECT_EQ(found->at(1).id, 5083330);
    EXPECT_EQ(found->at(2).detail(), QString());

    // An object without results is a valid answer with no places, not a failure.
    EXPECT_EQ(PlaceSearch::parse("{}"), QList<GeoSuggestion>());
    // Each body breaks one rule: no id, a null name, a latitude given as text, a country that is a
    // number, results that are no list, a root that is no object, nothing at all, and JSON cut
    // short. A country may be missing, but one of the wrong type rejects the answer.
    for (const char* body : {R"({"results":[{"name":"Berlin","latitude":1,"longitude":2}]})",
                             R"({"results":[{"id":1,"name":null,"latitude":1,"longitude":2}]})",
                             R"({"results":[{"id":1,"name":"x","latitude":"1","longitude":2}]})",
                             R"({"results":[{"id":1,"name":"x","latitude":1,"longitude":2,"country":5}]})",
                             R"({"results":{}})", "[1]", "", "{\"results\":["})
        EXPECT_FALSE(PlaceSearch::parse(QByteArray(body))) << body;
}

TEST(ReverseGeocoder, NamesByCityTownVillageElseStateAndIsOffWithoutAHost)
{
    struct Case { const char* body; std::optional<QString> city; std::optional<QString> country; };
    // City comes before town, town before village, and the state is the last resort. With none of
    // them the country code alone still makes a result.
    const std::vector<Case> cases{
        {R"({"address":{"city":"Berlin","state":"Berlin","country_code":"de"}})", QStringLiteral("Berlin"), QStringLiteral("DE")},
        {R"({"address":{"village":"Kleinow","state":"Brandenburg","country_code":"de"}})", QStringLiteral("Kleinow"), QStringLiteral("DE")},
        {R"({"address":{"state":"Bavaria","country_code":"de"}})", QStringLiteral("Bavaria"), QStringLiteral("DE")},
        {R"({"address":{"country_code":"no"}})", std::nullopt, QStringLiteral("NO")},
        // Names are drawn: one plain line, cut; a name of controls only is none.
        {R"({"address":{"city":"Ber\u0000lin\u0007","country_code":"de"}})", QStringLiteral("Ber lin"), QStringLiteral("DE")},
        {R"({"address":{"city":"\n\t","town":"Mitte","country_code":"de"}})", QStringLiteral("Mitte"), QStringLiteral("DE")},
    };
    for (const Case& c : cases) {
        const auto info = ReverseGeocoder::parse(QByteArray(c.body));
        ASSERT_TRUE(info) << c.body;
        EXPECT_EQ(info->city, c.city) << c.body;
        EXPECT_EQ(info->countryCode, c.country) << c.body;
    }
    // An address with neither a name nor a country gives no result, and neither does a city that
    // is a number or a byte that is not UTF-8.
    for (const char* body : {R"({"error":"Unable to geocode"})", "[]", "", R"({"address":{}})", R"({"address":{"city":7}})",
                             "{\"address\":{\"city\":\"\xff\"}}"})
        EXPECT_FALSE(ReverseGeocoder::parse(QByteArray(body))) << body;
    const QByteArray longName = "{\"address\":{\"city\":\"" + QByteArray(80000, 'N') + "\"}}";
    // 80000 letters are cut to 64, so a long name is shortened rather than refused.
    EXPECT_EQ(ReverseGeocoder::parse(longName)->city, QString(64, u'N'));

    SearchServer s;
    s.server.serve(QStringLiteral("/reverse"), QByteArray(cases[0].body));
    const auto named = QCoro::waitFor(ReverseGeocoder::placeInfo(52.52, 13.405));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->city, QStringLiteral("Berlin"));
    EXPECT_TRUE(s.server.requestHeaders().last().contains("User-Agent: Quorvane"));

    Preferences::standard().setValue(WeatherHosts::preferenceKey(WeatherHosts::Host::reverseGeocoding), QString());
    // The lookup above is still in the log and would spoil the check that nothing more is sent.
    s.server.clearLog();
    EXPECT_FALSE(QCoro::waitFor(ReverseGeocoder::placeInfo(52.52, 13.405)));
    EXPECT_TRUE(s.server.requestLines().isEmpty());
}
