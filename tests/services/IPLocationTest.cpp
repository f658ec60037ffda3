/*
 * Checks how answers from IP geolocation services become a place, how hosting and relay networks
 * are recognised, and how a lookup moves from one provider to the next. The parsing and name
 * checks need no network. The lookup test points the provider hosts in the standard Preferences at
 * one local server, so it shares global state and resets it before and after.
 */
#include "services/weather/IPLocation.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ParseIPLocation, OneTolerantRuleSetForEveryProvider)
{
    struct Case { const char* body; std::optional<IPLocation> expected; };
    // The rows fix what tolerance means. Only a boolean false in success refuses; the text "no"
    // does not. Numbers may come as text, but NaN and infinity are refused. A latitude without a
    // longitude falls back to loc. The limits 90 and -180 are allowed, 90.5 and -181 are not, and
    // 0,0 counts as no place. A country code is put in capitals; a number in country_code is
    // passed over for country, and "Germany" is dropped because it is no code.
    const std::vector<Case> cases{
        {R"({"success":false,"latitude":52.5,"longitude":13.4})", std::nullopt},
        {R"({"success":true,"latitude":52.5,"longitude":13.4})", IPLocation{52.5, 13.4, std::nullopt, std::nullopt}},
        {R"({"success":"no","latitude":52.5,"longitude":13.4})", IPLocation{52.5, 13.4, std::nullopt, std::nullopt}},
        {R"({"latitude":"52.5","longitude":"13.4"})", IPLocation{52.5, 13.4, std::nullopt, std::nullopt}},
        {R"({"latitude":"NaN","longitude":"13.4"})", std::nullopt},
        {R"({"latitude":"inf","longitude":"13.4"})", std::nullopt},
        {R"({"loc":" 52.5 ,\t13.4 "})", IPLocation{52.5, 13.4, std::nullopt, std::nullopt}},
        {R"({"loc":"52.5"})", std::nullopt},
        {R"({"latitude":1.0,"loc":"52.5,13.4"})", IPLocation{52.5, 13.4, std::nullopt, std::nullopt}},
        {R"({"latitude":0,"longitude":0})", std::nullopt},
        {R"({"latitude":90.5,"longitude":1})", std::nullopt},
        {R"({"latitude":1,"longitude":-181})", std::nullopt},
        {R"({"latitude":90,"longitude":-180})", IPLocation{90, -180, std::nullopt, std::nullopt}},
        {R"({"latitude":1,"longitude":2,"city":"","country_code":"de"})", IPLocation{1, 2, std::nullopt, QStringLiteral("DE")}},
        {R"({"latitude":1,"longitude":2,"city":"Köln","country":"Germany"})", IPLocation{1, 2, QStringLiteral("Köln"), std::nullopt}},
        {R"({"latitude":1,"longitude":2,"country_code":49,"country":"de"})", IPLocation{1, 2, std::nullopt, QStringLiteral("DE")}},
        {R"([52.5,13.4])", std::nullopt},
        {R"({"latitude":52.5)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto answer = IPLocator::parseIPLocation(QByteArray(c.body));
        // This table compares the location alone; org is checked separately below.
        EXPECT_EQ(answer ? std::optional<IPLocation>(answer->location) : std::nullopt, c.expected) << c.body;
    }
    // org and isp are joined with one space, whether they stand at the top level or inside
    // connection.
    const auto joined = IPLocator::parseIPLocation(R"({"latitude":1,"longitude":2,"connection":{"org":"Example","isp":"Telecom"}})");
    EXPECT_EQ(joined->org, QStringLiteral("Example Telecom"));
    const auto withIsp = IPLocator::parseIPLocation(R"({"latitude":1,"longitude":2,"org":"A","isp":"B"})");
    EXPECT_EQ(withIsp->org, QStringLiteral("A B"));
}

// Hostile answers: no place, or a place whose names are one plain line fit to draw.
TEST(ParseIPLocation, HostileAnswersGiveNoPlaceOrAPlainCity)
{
    // 10000 * 8 is 80,000 letters, of which 64 must remain.
    const QByteArray longCity = "{\"latitude\":1,\"longitude\":2,\"city\":\"" + QByteArray(10000 * 8, 'B') + "\"}";
    const struct {
        const char* name;
        QByteArray body;
        bool place;
        std::optional<QString> city;
    } cases[] = {
        {"a city of 80,000 characters", longCity, true, QString(64, u'B')},
        {"controls in the city", R"({"latitude":1,"longitude":2,"city":"Ber\u0000lin\n\u0007"})", true, QStringLiteral("Ber lin")},
        {"a city of controls only", R"({"latitude":1,"longitude":2,"city":"\u0000\t"})", true, std::nullopt},
        {"a city as a number", R"({"latitude":1,"longitude":2,"city":7})", true, std::nullopt},
        {"invalid UTF-8", QByteArray("{\"latitude\":1,\"longitude\":2,\"city\":\"\xff\xfe\"}"), false, std::nullopt},
        {"NUL bytes", QByteArray(512, '\0'), false, std::nullopt},
        {"coordinates as objects", R"({"latitude":{"v":1},"longitude":[2]})", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = IPLocator::parseIPLocation(c.body);
        // Fatal, so a wrong verdict stops here. A bad city costs only the city, while invalid
        // UTF-8 anywhere refuses the whole answer.
        ASSERT_EQ(answer.has_value(), c.place);
        if (answer) {
            EXPECT_EQ(answer->location.city, c.city);
        }
    }
}

TEST(LooksLikeProxy, SubstringsOfHostingAndRelayNetworks)
{
    // Capitals do not matter, but the space in "tor " does: plain "Tor" has none and does not
    // match.
    const std::vector<std::pair<std::optional<QString>, bool>> cases{
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral("Deutsche Telekom AG"), false},
        {QStringLiteral("CLOUDFLARENET"), true},
        {QStringLiteral("Hetzner Online GmbH"), true},
        {QStringLiteral("General Motor Company"), true}, // "tor " is a plain substring test
        {QStringLiteral("Tor"), false},
    };
    for (const auto& [org, proxy] : cases)
        EXPECT_EQ(IPLocator::looksLikeProxy(org), proxy) << org.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(FetchIPLocation, ProvidersAreAskedInOrderAndAProxyMakesTheFailureUnreliable)
{
    qv::test::ScopedDataHome home;
    Preferences::resetStandard();
    qv::test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    using Host = WeatherHosts::Host;
    // All three hosts share one server, so the request path tells which provider was asked: /json/
    // first, / second, /json third.
    for (Host host : {Host::ipProvider1, Host::ipProvider2, Host::ipProvider3})
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());

    // A readable place, yet its org names a hosting network, so it is passed over. The next two
    // fail by status and by content, which leaves no place and an unreliable result.
    server.serve(QStringLiteral("/json/"), QByteArray(R"({"latitude":1,"longitude":2,"org":"Hetzner Online"})"));
    server.serve(QStringLiteral("/"), QByteArray("{}"), 429);
    server.serve(QStringLiteral("/json"), QByteArray("garbage"));
    IPLookup lookup = QCoro::waitFor(IPLocator::fetchIPLocation());
    EXPECT_FALSE(lookup.location);
    EXPECT_TRUE(lookup.unreliable);
    EXPECT_EQ(server.targets(), QStringList({"/json/", "/", "/json"}));

    // Without this the targets of the first lookup would still be in the list compared below.
    server.clearLog();
    // The first provider still gives its proxy answer and is passed over. The second now succeeds,
    // so the third is not asked, and the earlier proxy no longer marks the result unreliable.
    server.serve(QStringLiteral("/"), QByteArray(R"({"latitude":52.52,"longitude":13.405,"city":"Berlin"})"));
    lookup = QCoro::waitFor(IPLocator::fetchIPLocation());
    ASSERT_TRUE(lookup.location);
    EXPECT_EQ(lookup.location->city, QStringLiteral("Berlin"));
    EXPECT_FALSE(lookup.unreliable);
    EXPECT_EQ(server.targets(), QStringList({"/json/", "/"}));
    Preferences::resetStandard();
}
