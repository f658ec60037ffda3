#include "PlannerFixture.h"

#include "custom/planner/CustomAIPlanHosts.h"
#include "custom/planner/CustomAIPlanCatalogue.h"
#include "custom/planner/CustomAIPlanResolution.h"

#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using namespace planner_test;
using namespace CustomAIPlan;

// A fetch from a table of url prefixes to answers, counting its calls.
struct FakeFetch {
    // Tried from the front, and the key may occur anywhere in the url, so an earlier entry wins
    // when two keys both match.
    QList<QPair<QString, Fetched>> answers;
    // Shared rather than copied, so calls made through a Fetch that function() handed out earlier
    // still show up here. The log grows for the whole test and is not cleared between lookups.
    std::shared_ptr<QStringList> asked = std::make_shared<QStringList>();

    Fetch function() const
    {
        // The answers are copied at this moment: changing the table afterwards does not reach a
        // Fetch already made. The closure holds the captures, so the Fetch has to outlive a task
        // started from it.
        return [answers = answers, asked = asked](CustomSource source) -> QCoro::Task<Fetched> {
            asked->append(source.url);
            for (const auto& [prefix, answer] : answers)
                if (source.url.contains(prefix))
                    co_return answer;
            // A url with no entry ends as a failed fetch with status 404, not as an empty result
            // list. This is how the place "Atlantis" becomes unknown in the tests below.
            co_return Fetched(CustomSourceProbe::Failure{QStringLiteral("not found"), 404});
        };
    }
};

// The parser throws on malformed text, so a typo in a canned answer shows up as an exception in
// the test instead of passing for a place that was not found.
Fetched json(const char* text)
{
    return Fetched(CustomJSON(nlohmann::json::parse(text)));
}

// GoogleTest builds a new object of this type for each test, so preferences, call log and wish
// start fresh in every one of them.
class Catalogue : public ::testing::Test {
protected:
    // Must stay ahead of prefs: members are initialised in declaration order, and the next one
    // asks this directory for its path.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    FakeFetch fake;
    // Replaced on each resolved() call. Only the caching test keeps one value across several place
    // lookups, which is what lets it count requests.
    Shared facts;
    // Names no host and no year. Button addresses are therefore refused by default, and countdown
    // dates are free to move to another year.
    QString wish = QStringLiteral("a widget");

    void SetUp() override
    {
        // With one common origin the expected urls below depend on path and query alone, not on
        // each service's built-in host.
        for (ServiceHosts::Host h : ServiceHosts::all())
            prefs.setValue(ServiceHosts::preferenceKey(h), QStringLiteral("https://h.test"));
        // The second entry has coordinates but neither name nor zone, to separate a place good
        // enough for the weather from one a clock can use.
        fake.answers = {{QStringLiteral("name=Lisbon"), json(R"({"results":[{"name":"Lisbon","latitude":38.7223,
                            "longitude":-9.1393,"timezone":"Europe/Lisbon"}]})")},
                        {QStringLiteral("name=Zoneless"), json(R"({"results":[{"latitude":1,"longitude":2}]})")}};
    }

    // Resolves a single piece. The shared facts come from the given plan, or from a plan holding
    // just this piece; pass a plan when the result depends on neighbouring pieces, as with two
    // coins that share one price request.
    Resolution resolved(const char* kind, QMap<QString, QString> fields, std::optional<Plan> plan = std::nullopt)
    {
        const Piece piece{QString::fromLatin1(kind), fields};
        facts = shared(plan.value_or(Plan{std::nullopt, {piece}}), wish, fixedNow(), fixedSurroundings(&prefs));
        // waitFor returns only when the coroutine has finished, so the local piece and the
        // temporary fetch live long enough for it.
        return QCoro::waitFor(resolve(piece, facts, fake.function()));
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. A refused piece
    // therefore records a failure and the caller goes on with a default Line. Lines after the
    // first are not looked at.
    Line first(const char* kind, QMap<QString, QString> fields, std::optional<Plan> plan = std::nullopt)
    {
        const Resolution r = resolved(kind, fields, std::move(plan));
        EXPECT_FALSE(r.isMissing()) << kind << " " << r.missingText().toStdString();
        return r.lines().value(0);
    }
    // The refusal itself is checked apart from its text, since an empty text is a valid outcome
    // for some pieces, such as "mac" without a reading.
    QString missing(const char* kind, QMap<QString, QString> fields)
    {
        const Resolution r = resolved(kind, fields);
        EXPECT_TRUE(r.isMissing()) << kind;
        return r.missingText();
    }
};

using F = QMap<QString, QString>;
// Returns the string that identifies the line's shape: the literal text, the token, or the path
// into the answer, never a formatted value. Other shapes, such as buttons and timers, give an
// empty string, so test those through as<>().
QString textOf(const Line& l)
{
    if (const auto* t = l.as<Shapes::Text>())
        return t->text;
    if (const auto* r = l.as<Shapes::Reading>())
        return r->token;
    if (const auto* n = l.as<Shapes::Number>())
        return n->path;
    if (const auto* s = l.as<Shapes::List>())
        return s->path;
    return {};
}

TEST_F(Catalogue, ClocksFindTheirZoneOrLookThePlaceUp)
{
    Line tokyo = first("clock", {{"place", "Tokyo"}});
    EXPECT_EQ(textOf(tokyo), QStringLiteral("{time@Asia/Tokyo}"));
    EXPECT_EQ(tokyo.label, QStringLiteral("Tokyo"));
    // Has to come before the Lisbon case, because the log accumulates: Tokyo must be settled
    // without a request, while Lisbon needs the geocoder.
    EXPECT_TRUE(fake.asked->isEmpty());
    // Without a label the line takes the last part of the zone, with the underscore turned into a
    // space.
    EXPECT_EQ(first("clock", {{"zone", "America/Los_Angeles"}}).label, QStringLiteral("Los Angeles"));
    EXPECT_EQ(textOf(first("worldclock", {{"label", "Home"}, {"place", "Lisbon"}})), QStringLiteral("{time@Europe/Lisbon}"));
    // A refusal is named by the label if there is one, then by the place, then by the kind: these
    // three cases give "clock", "Atlantis" and "Z". Zoneless is found by the geocoder but still
    // refused, as a clock cannot do without a zone.
    EXPECT_EQ(missing("clock", {}), QStringLiteral("clock"));
    EXPECT_EQ(missing("clock", {{"place", "Atlantis"}}), QStringLiteral("Atlantis"));
    EXPECT_EQ(missing("clock", {{"place", "Zoneless"}, {"label", "Z"}}), QStringLiteral("Z"));
}

// Calls place() directly with one set of facts, so that repeated lookups can be told from new ones
// by the number of requests.
TEST_F(Catalogue, PlaceLookupsAreCachedPerComposition)
{
    facts = shared(Plan{}, wish, fixedNow(), fixedSurroundings(&prefs));
    const Fetch fetch = fake.function();
    const auto lisbon = QCoro::waitFor(place(QStringLiteral("Lisbon"), facts, fetch));
    ASSERT_TRUE(lisbon);
    EXPECT_EQ(*lisbon, (Place{QStringLiteral("Lisbon"), 38.7223, -9.1393, QStringLiteral("Europe/Lisbon")}));
    // The repeated name differs in case and must still hit the stored answer.
    EXPECT_EQ(QCoro::waitFor(place(QStringLiteral("lisbon"), facts, fetch)), lisbon);
    EXPECT_FALSE(QCoro::waitFor(place(QStringLiteral("Atlantis"), facts, fetch)));
    // Failures are remembered as well; asking again must not send a second request.
    EXPECT_FALSE(QCoro::waitFor(place(QStringLiteral("Atlantis"), facts, fetch)));
    const auto zoneless = QCoro::waitFor(place(QStringLiteral("Zoneless"), facts, fetch));
    ASSERT_TRUE(zoneless);
    // The canned answer carries no name, so the name that was asked for is used.
    EXPECT_EQ(zoneless->name, QStringLiteral("Zoneless"));
    EXPECT_FALSE(zoneless->zone);
    // Five lookups, three requests: Lisbon, Atlantis and Zoneless once each.
    EXPECT_EQ(fake.asked->size(), 3);
    EXPECT_EQ(fake.asked->first(), QStringLiteral("https://h.test/v1/search?name=Lisbon&count=1&format=json"));

    const Address plain = weatherAddress(*lisbon, facts);
    // Coordinates are rounded to two decimals: 38.7223 becomes 38.72 and -9.1393 becomes -9.14.
    EXPECT_TRUE(plain.url.startsWith(QLatin1String("https://h.test/v1/forecast?latitude=38.72&longitude=-9.14&")));
    EXPECT_EQ(plain.refresh, 900);
    // Units are read from the facts when the address is built, so the place found earlier serves
    // for both systems.
    facts.usUnits = true;
    EXPECT_TRUE(weatherAddress(*lisbon, facts).url.endsWith(QLatin1String("&temperature_unit=fahrenheit&wind_speed_unit=mph")));
    // Only the part after the last slash counts, and a zone without a slash is returned unchanged.
    EXPECT_EQ(city(QStringLiteral("America/Argentina/Buenos_Aires")), QStringLiteral("Buenos Aires"));
    EXPECT_EQ(city(QStringLiteral("UTC")), QStringLiteral("UTC"));
}

TEST_F(Catalogue, SharedFactsGatherCoinsCurrenciesAndRates)
{
    // Different spellings have to collapse: BTC and bitcoin are one coin, "pounds" becomes gbp,
    // and both the unknown XYZ and the absent currency become usd. Of the four rate pieces only
    // EUR to USD remains; the same pair written in words, EUR to EUR and the piece without a
    // target add nothing to it.
    const Plan plan{std::nullopt,
                    {Piece{QStringLiteral("crypto"), {{"coin", "BTC"}, {"currency", "pounds"}}},
                     Piece{QStringLiteral("crypto"), {{"coin", "bitcoin"}, {"currency", "XYZ"}}},
                     Piece{QStringLiteral("crypto"), {{"coin", "eth"}}},
                     Piece{QStringLiteral("rate"), {{"from", "euro"}, {"to", "dollars"}}},
                     Piece{QStringLiteral("rate"), {{"from", "EUR"}, {"to", "USD"}}},
                     Piece{QStringLiteral("rate"), {{"from", "EUR"}, {"to", "EUR"}}},
                     Piece{QStringLiteral("rate"), {{"from", "EUR"}}}}};
    const Shared s = shared(plan, wish, fixedNow(), fixedSurroundings());
    EXPECT_EQ(s.coins, (QStringList{QStringLiteral("bitcoin"), QStringLiteral("ethereum")}));
    EXPECT_EQ(s.currencies, (QStringList{QStringLiteral("gbp"), QStringLiteral("usd")}));
    ASSERT_EQ(s.rates.size(), 1);
    EXPECT_EQ(s.rates[0], (QPair<QString, QStringList>{QStringLiteral("EUR"), {QStringLiteral("USD")}}));
    // Even a plan without pieces has usd in its currency list.
    EXPECT_EQ(shared(Plan{}, wish, fixedNow(), fixedSurroundings()).currencies, QStringList{QStringLiteral("usd")});
    Surroundings regionless = fixedSurroundings();
    // completed() has to fill in a country that is absent. Only the length is compared, so the
    // test does not depend on which two-letter code it picks.
    regionless.country.reset();
    EXPECT_EQ(completed(regionless).country->size(), 2);
}

TEST_F(Catalogue, CountdownsMoveToTheNextOccurrence)
{
    const QDateTime now = fixedNow(); // 2027-01-01
    const QTimeZone berlin("Europe/Berlin");
    // Counted from 2027-01-01 the next 29 February is in 2028, because 2027 is no leap year.
    EXPECT_EQ(countdownDate(QStringLiteral("2024-02-29"), wish, now, berlin), QStringLiteral("2028-02-29"));
    EXPECT_EQ(countdownDate(QStringLiteral("2026-12-24"), wish, now, berlin), QStringLiteral("2027-12-24"));
    // Today counts as still to come, so a date equal to now is not moved on by a year.
    EXPECT_EQ(countdownDate(QStringLiteral("2027-01-01"), wish, now, berlin), QStringLiteral("2027-01-01"));
    // A year written in the wish is kept, even when the day comes round sooner. The same date with
    // a wish that names no year is pulled back to 2027-05-01 below.
    EXPECT_EQ(countdownDate(QStringLiteral("2029-05-01"), QStringLiteral("until May 2029"), now, berlin),
              QStringLiteral("2029-05-01"));
    EXPECT_EQ(countdownDate(QStringLiteral("2029-05-01"), wish, now, berlin), QStringLiteral("2027-05-01"));
    EXPECT_FALSE(countdownDate(QStringLiteral("soon"), wish, now, berlin));
    const Line l = first("countdown", {{"date", "2027-12-24"}});
    EXPECT_EQ(l.label, QStringLiteral("2027-12-24"));
    EXPECT_EQ(textOf(l), QStringLiteral("{days:2027-12-24} days"));
    // The refusal says "countdown" although the piece was written as "days": both kinds share one
    // name for the user.
    EXPECT_EQ(missing("days", {}), QStringLiteral("countdown"));
}

TEST_F(Catalogue, ReadingsOfThisMachineAndTheWeather)
{
    // Readings are also understood in German and in any case: "Akku" is the battery and "lüfter"
    // the fan.
    EXPECT_EQ(textOf(first("mac", {{"what", "Akku"}})), QStringLiteral("{battery}"));
    EXPECT_EQ(textOf(first("mac", {{"what", "lüfter"}})), QStringLiteral("{fan.percent}"));
    const Line power = first("system", {{"what", "watts"}});
    EXPECT_EQ(textOf(power), QStringLiteral("{power}"));
    EXPECT_EQ(power.top, 100);
    // An unknown reading of the machine is named in lower case, whereas the kind "other" further
    // down keeps the wording as it was written.
    EXPECT_EQ(missing("mac", {{"what", "Wifi"}}), QStringLiteral("wifi"));
    EXPECT_EQ(missing("mac", {}), QString());
    EXPECT_EQ(textOf(first("other", {{"what", "RAM"}, {"label", "Mem"}})), QStringLiteral("{ram}"));
    EXPECT_EQ(missing("other", {{"what", "Stock Ticker"}}), QStringLiteral("Stock Ticker"));
    EXPECT_EQ(missing("other", {}), QString());

    const Line weather = first("weather", {});
    EXPECT_EQ(weather.label, QStringLiteral("{weather.city}"));
    EXPECT_TRUE(first("weather", {{"what", "rain"}}).isLong);
    EXPECT_EQ(missing("weather", {{"what", "Snowfall"}}), QStringLiteral("snowfall"));
    // The place is found here and only the reading is unknown; the label still wins over the
    // reading as the name of the refusal.
    EXPECT_EQ(missing("weatherat", {{"place", "Lisbon"}, {"what", "pollen"}, {"label", "Pollen"}}), QStringLiteral("Pollen"));
    // Without a place the piece falls back to the plain weather line. Whole lines are compared, so
    // a difference in any compared field would show.
    EXPECT_EQ(first("weatherat", {{"what", "rain"}}), first("weather", {{"what", "rain"}}));
    const Line wind = first("weatherat", {{"place", "Lisbon"}, {"what", "wind"}});
    EXPECT_EQ(wind.as<Shapes::Number>()->suffix, QStringLiteral(" km/h"));
    EXPECT_EQ(missing("weatherat", {{"place", "Atlantis"}}), QStringLiteral("Atlantis"));
    EXPECT_EQ(textOf(first("weatherin", {{"place", "Lisbon"}, {"what", "sunset"}})),
              QStringLiteral("{data:daily.sunset.0|date:HH:mm}"));
    const Line air = first("air", {{"place", "Lisbon"}});
    EXPECT_EQ(textOf(air), QStringLiteral("current.european_aqi"));
    EXPECT_EQ(air.address->url, QStringLiteral("https://h.test/v1/air-quality?latitude=38.72&longitude=-9.14&current="
                                                "european_aqi,us_aqi,pm10,pm2_5"));
    EXPECT_EQ(missing("airquality", {}), QStringLiteral("air quality"));
    EXPECT_TRUE(first("event", {}).wordy);
    EXPECT_EQ(first("music", {}).detail, QStringLiteral("{music.artist}"));
}

TEST_F(Catalogue, ToolsAndMoney)
{
    const Line week = first("progress", {{"of", "Week"}});
    EXPECT_EQ(week.label, QStringLiteral("Week"));
    EXPECT_EQ(week.look, Look::bar);
    EXPECT_EQ(missing("progress", {{"of", "decade"}}), QStringLiteral("decade"));
    // A counter is stored under its label in lower case without spaces, or under "count" when
    // there is no label. Two counters with the same label thus end up with the same name.
    EXPECT_EQ(first("counter", {}).as<Shapes::Counter>()->name, QStringLiteral("count"));
    EXPECT_EQ(first("counter", {{"label", "Glasses of water"}}).as<Shapes::Counter>()->name, QStringLiteral("glassesofwater"));
    // A goal of 0 means no goal, not one that is already reached.
    EXPECT_EQ(first("tally", {{"label", "Вода"}, {"goal", "0"}}).as<Shapes::Counter>()->goal, std::nullopt);
    // A decimal comma is read like a point.
    EXPECT_EQ(first("timer", {{"minutes", "2,5"}}).as<Shapes::Timer>()->minutes, 2.5);
    EXPECT_EQ(first("timer", {{"minutes", "1441"}}).symbol, QStringLiteral("stopwatch"));
    // Zero minutes is no usable length, so the pomodoro falls back to 25.
    EXPECT_EQ(first("pomodoro", {{"minutes", "0"}}).as<Shapes::Timer>()->minutes, 25);
    // Blank entries go, and so does the word LINE, which leaves two of the five parts.
    EXPECT_EQ(first("checklist", {{"items", "Milk; ;Bread;;LINE"}}).as<Shapes::Checklist>()->items,
              (QStringList{QStringLiteral("Milk"), QStringLiteral("Bread")}));
    // Ten items are cut to eight without refusing the list.
    EXPECT_EQ(first("todo", {{"items", "1;2;3;4;5;6;7;8;9;10"}}).as<Shapes::Checklist>()->items.size(), 8);
    // When no item survives the filtering the whole piece is refused, rather than built as an
    // empty checklist.
    EXPECT_EQ(missing("tasks", {{"items", "CITY;…"}}), QStringLiteral("checklist"));

    // The request must list the coins of the whole plan, not just those of the piece being
    // resolved. That gives both lines the same address, so one request can serve them. The piece's
    // unknown currency XYZ turns into usd.
    const Plan two{std::nullopt, {Piece{QStringLiteral("crypto"), {{"coin", "bitcoin"}}},
                                  Piece{QStringLiteral("crypto"), {{"coin", "ethereum"}}}}};
    const Line btc = first("crypto", {{"coin", "bitcoin"}, {"currency", "XYZ"}}, two);
    EXPECT_EQ(btc.address->url, QStringLiteral("https://h.test/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=usd&"
                                               "include_24hr_change=true"));
    EXPECT_EQ(btc.as<Shapes::Number>()->prefix, QStringLiteral("$"));
    const Line change = first("coin", {{"coin", "bitcoin-cash"}, {"what", "Percent"}});
    EXPECT_TRUE(change.as<Shapes::Number>()->isSigned);
    // A coin's id is made readable by turning the hyphen into a space and capitalising each word.
    EXPECT_EQ(first("coin", {{"coin", "bitcoin-cash"}}).label, QStringLiteral("Bitcoin Cash"));
    EXPECT_EQ(missing("crypto", {{"label", "???"}}), QStringLiteral("???"));

    // A rate from a currency to itself is refused.
    EXPECT_EQ(missing("rate", {{"from", "EUR"}, {"to", "EUR"}}), QStringLiteral("exchange rate"));
    const Line rate = first("exchange", {{"from", "EUR"}, {"to", "USD"}});
    EXPECT_EQ(rate.label, QStringLiteral("1 EUR"));
    EXPECT_EQ(rate.as<Shapes::Number>()->prefix, QStringLiteral("$"));

    EXPECT_EQ(first("stock", {{"ticker", "brk-b"}}).label, QStringLiteral("BRK-B"));
    // The caret is percent-encoded in the path, and the equals sign of the next symbol likewise in
    // its link.
    EXPECT_EQ(first("stock", {{"symbol", "^GSPC"}}).address->url,
              QStringLiteral("https://h.test/v8/finance/chart/%5EGSPC?interval=1d&range=1mo"));
    EXPECT_EQ(first("share", {{"ticker", "EURUSD=X"}}).link, QStringLiteral("https://h.test/quote/EURUSD%3DX"));
    // Refused instead of shortened or repaired: thirteen letters, bare dots that would act as path
    // segments, and characters that end a path or start a query.
    for (const char* bad : {"ABCDEFGHIJKLM", "..", ".", "/?#&"})
        EXPECT_EQ(missing("stock", {{"ticker", bad}}), QStringLiteral("stock")) << bad;
    EXPECT_EQ(missing("stockchange", {{"symbol", "AAPL"}}), QStringLiteral("stock"));

    // A price in euro needs two addresses: the metal's own price and, as the second, the rate from
    // USD to EUR.
    const Line silver = first("metal", {{"what", "Silberpreis"}, {"currency", "EUR"}});
    EXPECT_TRUE(textOf(silver).endsWith(QStringLiteral(" €")));
    EXPECT_EQ(silver.second->url, QStringLiteral("https://h.test/latest?from=USD&to=EUR"));
    EXPECT_EQ(first("gold", {{"currency", "USD"}}).as<Shapes::Number>()->prefix, QStringLiteral("$"));
    // Currencies without a sign of their own are written after the number as a code with a leading
    // space; those with one, like the yen, get it in front.
    EXPECT_EQ(money(QStringLiteral("chf")).suffix, QStringLiteral(" CHF"));
    EXPECT_EQ(money(QStringLiteral("jpy")).prefix, QStringLiteral("¥"));
}

TEST_F(Catalogue, DeveloperNewsSpaceAndFacts)
{
    // The owner may be part of the repo field, written as "octo/tool".
    const Line stars = first("repo", {{"repo", "octo/tool"}});
    EXPECT_EQ(stars.address->url, QStringLiteral("https://h.test/repos/octo/tool"));
    EXPECT_EQ(stars.link, QStringLiteral("https://h.test/octo/tool"));
    // When both fields hold a pair, the one in the owner field wins and the repo field is ignored.
    // A third part, as in the next case, makes the piece invalid.
    EXPECT_EQ(first("github", {{"owner", "a/b"}, {"repo", "c/d"}, {"what", "Version"}}).address->url,
              QStringLiteral("https://h.test/repos/a/b/releases/latest"));
    EXPECT_EQ(missing("github", {{"owner", "a/b/c"}, {"repo", "x"}}), QStringLiteral("GitHub"));
    EXPECT_EQ(missing("github", {{"owner", "octo"}, {"repo", "tool"}, {"what", "contributors"}}), QStringLiteral("contributors"));
    // Names go into url paths, so anything that could alter the path is out, including a leading
    // dot. The length limit is tested from both sides: 101 characters fail here and 100 pass
    // below, where a dot inside a name is also accepted.
    for (const QString& bad : {QString(101, QLatin1Char('a')), QStringLiteral("a b"), QStringLiteral(".."),
                               QStringLiteral("."), QStringLiteral(".git"), QStringLiteral("a?b"), QStringLiteral("")})
        EXPECT_FALSE(isSafeName(bad)) << bad.toStdString();
    EXPECT_TRUE(isSafeName(QString(100, QLatin1Char('a'))));
    EXPECT_TRUE(isSafeName(QStringLiteral("my_tool-2.x")));

    // The scope's at sign is encoded while the slash after it stays a real separator, and the name
    // is lower-cased.
    const Line scoped = first("npm", {{"package", "@Scope/Name"}});
    EXPECT_EQ(scoped.address->url, QStringLiteral("https://h.test/downloads/point/last-week/%40scope/name"));
    EXPECT_EQ(scoped.link, QStringLiteral("https://h.test/package/%40scope/name"));
    // A slash is accepted only after a scope, so "a/b" is refused, and so is a scoped name with a
    // dot segment in it.
    for (const char* bad : {"!!!", "../../x", "a/b", "@s/../x", "."})
        EXPECT_EQ(missing("npm", {{"package", bad}}), QStringLiteral("npm")) << bad;

    EXPECT_TRUE(first("news", {{"from", "BBC World"}}).address->rss);
    EXPECT_FALSE(first("headlines", {}).address->rss);
    EXPECT_EQ(first("news", {{"from", "The Verge"}}).label, QStringLiteral("The Verge"));
    EXPECT_EQ(missing("news", {{"from", "Reuters"}}), QStringLiteral("reuters"));
    // With no letters to name a source by, the refusal has an empty text.
    EXPECT_EQ(missing("news", {{"from", "123"}}), QString());

    EXPECT_EQ(missing("space", {{"what", "Moon"}}), QStringLiteral("space"));
    EXPECT_EQ(first("space", {}).address->refresh, 60);
    EXPECT_EQ(first("holiday", {{"country", "de"}}).address->url, QStringLiteral("https://h.test/api/v3/NextPublicHolidays/DE"));
    EXPECT_EQ(first("holidays", {{"country", "Germany"}}).address->url,
              QStringLiteral("https://h.test/api/v3/NextPublicHolidays/DE"));

    // The feed is the highest of 4.5, 2.5 and 1.0 that does not exceed the wanted minimum, with
    // 1.0 as the floor. A filter 0.01 below the minimum then trims the rest: "3" reads the 2.5
    // feed and keeps 2.99 as its bound. Text that is no number selects the significant feed
    // without a filter.
    const struct {
        const char* min;
        const char* feed;
        const char* than;
    } quakes[] = {{"5,5", "4.5", "5.49"}, {"4.5", "4.5", "4.49"}, {"3", "2.5", "2.99"},
                  {"1.2", "1.0", "1.19"}, {"0.5", "1.0", "0.49"}, {"abc", "significant", nullptr}};
    for (const auto& q : quakes) {
        const Line l = first("earthquakes", {{"min", q.min}});
        EXPECT_EQ(l.address->url, QStringLiteral("https://h.test/earthquakes/feed/v1.0/summary/") + QLatin1String(q.feed)
                                      + QStringLiteral("_week.geojson"))
            << q.min;
        // Both sides are optionals, so an absent filter is compared too and an unexpected one for
        // "abc" would fail.
        EXPECT_EQ(l.keep ? l.keep->than : std::nullopt, q.than ? std::optional<QString>(QString::fromLatin1(q.than)) : std::nullopt)
            << q.min;
        EXPECT_EQ(l.largestFirst, q.than != nullptr);
    }
    // The date stays in the address as tokens and is not fixed at the time of planning, so the
    // line does not get stuck on one day.
    EXPECT_TRUE(first("onthisday", {}).address->url.endsWith(QLatin1String("/onthisday/events/{date:MM}/{date:dd}")));
    EXPECT_EQ(textOf(first("fun", {{"what", "Cat Fact"}})), QStringLiteral("{data:fact}"));
    EXPECT_EQ(missing("fun", {{"what", "dogs"}}), QStringLiteral("dogs"));
    EXPECT_TRUE(first("fun", {{"what", "dog"}}).is<Shapes::Picture>());
    const Line recipe = first("fun", {{"what", "recipe"}});
    EXPECT_TRUE(recipe.wordy && !recipe.isLong);
    EXPECT_TRUE(first("fun", {}).isLong);
    EXPECT_EQ(first("f1", {{"label", "Race"}}).label, QStringLiteral("Race"));
}

TEST_F(Catalogue, NotesButtonsAndTheUsersOwnAddresses)
{
    // The border for a long text lies between 24 and 25 characters; text beyond 80 is cut, as the
    // third case shows.
    EXPECT_FALSE(first("text", {{"text", QString(24, QLatin1Char('x'))}}).isLong);
    EXPECT_TRUE(first("text", {{"text", QString(25, QLatin1Char('x'))}}).isLong);
    EXPECT_EQ(textOf(first("note", {{"text", QString(100, QLatin1Char('y'))}})).size(), 80);
    // The label serves as the text when there is none. It is then cleared as a label, so the same
    // word is not shown twice.
    const Line labelled = first("label", {{"label", "Hello"}});
    EXPECT_EQ(textOf(labelled), QStringLiteral("Hello"));
    EXPECT_TRUE(labelled.label.isEmpty());
    // Text with a token in braces is refused, and here the refusal is named "text" even though a
    // label is given.
    EXPECT_EQ(missing("note", {{"text", "{cpu}"}, {"label", "L"}}), QStringLiteral("text"));
    EXPECT_TRUE(first("greeting", {{"label", "Hi"}}).label.isEmpty());
    EXPECT_TRUE(first("moon", {}).wordy);
    EXPECT_EQ(textOf(first("moon", {{"what", "PERCENT"}})), QStringLiteral("{moon.percent}"));
    EXPECT_EQ(first("sun", {{"what", "length"}}).label, QStringLiteral("Daylight"));
    EXPECT_EQ(first("network", {{"what", "upload"}}).label, QStringLiteral("Upload"));
    // An unknown direction falls back to the download reading, unlike the machine and weather
    // pieces, which refuse unknown readings.
    EXPECT_EQ(first("net", {{"what", "sideways"}}).label, QStringLiteral("Download"));

    // Dereferences the button without a check, so pass it only lines that are known to be buttons.
    const auto action = [](const Line& l) { return l.as<Shapes::Button>()->action; };
    // An app takes precedence over an address in the same piece.
    EXPECT_EQ(action(first("button", {{"app", "org.gnome.Calendar"}, {"url", "https://a.org"}})).type, CustomAction::Kind::app);
    // The German word for a shortcut, in any case, turns the label into the shortcut to run, ahead
    // of the address. The wish is a fixture member, so it stays in force until the next
    // assignment.
    wish = QStringLiteral("run my KURZBEFEHL");
    const Line shortcut = first("open", {{"label", "Backup"}, {"url", "https://a.org"}});
    EXPECT_EQ(action(shortcut), (CustomAction{CustomAction::Kind::shortcut, QStringLiteral("Backup")}));
    wish = QStringLiteral("open the docs at docs.python.org");
    EXPECT_EQ(action(first("button", {{"url", "https://docs.python.org/3/"}})).target, QStringLiteral("https://docs.python.org/3/"));
    // Only the host the wish writes: not the domain above it.
    EXPECT_EQ(missing("button", {{"url", "https://python.org/"}}), QStringLiteral("Open"));
    // The host is one the wish names, so length is the only ground for refusing this address.
    const QString tooLong = QStringLiteral("https://docs.python.org/") + QString(10000, QLatin1Char('a'));
    // Each entry breaks one or more rules: a host the wish lacks, the wanted host as the mere
    // beginning of another, a scheme other than http or https, a space, an ellipsis, or a user
    // name before the host. The title stands in for the label as the name of the refusal.
    for (const QString& bad : {QStringLiteral("https://evil.co/x"), QStringLiteral("https://docs.python.org.evil.co/"),
                               QStringLiteral("https://example.com/"), QStringLiteral("https://docs.python.org/…"),
                               QStringLiteral("ftp://docs.python.org/"), QStringLiteral("https://docs.python.org/a b"),
                               QStringLiteral("javascript:docs.python.org"), QStringLiteral("javascript://docs.python.org/%0Aalert(1)"),
                               QStringLiteral("file:///docs.python.org/x"), QStringLiteral("https://me@docs.python.org/"), tooLong})
        EXPECT_EQ(missing("button", {{"title", "Docs"}, {"url", bad}}), QStringLiteral("Docs")) << bad.left(80).toStdString();

    wish = QStringLiteral("temperature from https://api.data.org/now.json");
    const Line value = first("value", {{"url", "https://api.data.org/now.json"}, {"path", "main.temp"}, {"unit", "°C"}});
    // Without a label the last part of the path is used; a path with no usable part gives "Value"
    // instead.
    EXPECT_EQ(value.label, QStringLiteral("temp"));
    EXPECT_EQ(value.as<Shapes::Number>()->suffix, QStringLiteral(" °C"));
    EXPECT_TRUE(value.own);
    EXPECT_EQ(value.address->refresh, 900);
    EXPECT_EQ(first("json", {{"url", "https://api.data.org/now.json"}, {"path", "."}}).label, QStringLiteral("Value"));
    // An address alone is not enough: without a path there is no telling which value to show.
    EXPECT_EQ(missing("api", {{"url", "https://api.data.org/now.json"}}), QStringLiteral("address"));
    EXPECT_EQ(missing("api", {{"url", "https://data.org.evil.net/"}, {"path", "v"}, {"label", "V"}}), QStringLiteral("V"));
    wish = QStringLiteral("headlines of https://news.site.org/feed");
    const Line feed = first("rss", {{"url", "https://news.site.org/feed"}});
    // A feed without a label is named after its host.
    EXPECT_EQ(feed.label, QStringLiteral("news.site.org"));
    EXPECT_TRUE(feed.address->rss);
    EXPECT_EQ(missing("feed", {{"url", "https://other.org/feed"}}), QStringLiteral("feed"));

    // "other" naming a kind the catalogue builds is built as that kind; one naming a button or an address is not.
    EXPECT_EQ(textOf(first("other", {{"what", "moon phase"}})), QStringLiteral("{moon.phase}"));
    EXPECT_EQ(first("other", {{"what", "Sunrise"}}).label, QStringLiteral("Sunrise"));
    EXPECT_EQ(first("other", {{"what", "moon"}, {"label", "Luna"}}).label, QStringLiteral("Luna"));
    EXPECT_EQ(missing("other", {{"what", "button"}, {"url", "https://a.org"}}), QStringLiteral("button"));
    EXPECT_EQ(missing("other", {{"what", "value"}, {"url", "https://a.org"}, {"path", "v"}}), QStringLiteral("value"));
    EXPECT_EQ(missing("other", {{"what", "time travel"}}), QStringLiteral("time travel"));
    EXPECT_EQ(missing("hologram", {{"label", "Holo"}}), QStringLiteral("Holo"));
    // A refused kind is repeated exactly as written. A label of blanks counts as none, so the next
    // case also falls back to the kind, and an empty kind leaves an empty text.
    EXPECT_EQ(missing("Clock", {}), QStringLiteral("Clock"));
    EXPECT_EQ(missing("hologram", {{"label", "  "}}), QStringLiteral("hologram"));
    EXPECT_EQ(missing("", {}), QString());
}

// Hostile field values never move an address to another host, path or query.
TEST_F(Catalogue, FieldValuesStayInsideTheirAddressComponent)
{
    // Covers climbing out of a path, opening a query or fragment, adding a parameter, posing as a
    // user name before another host, and sheer length.
    const QStringList values{QStringLiteral("../../admin"), QStringLiteral("a/b/../c"), QStringLiteral("x?y=1#z"),
                             QStringLiteral("a&to=EVIL"), QStringLiteral("two words"), QStringLiteral(".."),
                             QStringLiteral("@evil.org/x"), QString(10240, QLatin1Char('q'))};
    // Lists for each kind the fields to fill; every field listed receives the same hostile value
    // in one run.
    const QList<QPair<const char*, QStringList>> pieces{
        {"stock", {QStringLiteral("ticker")}},          {"stockchange", {QStringLiteral("ticker")}},
        {"github", {QStringLiteral("owner"), QStringLiteral("repo")}}, {"npm", {QStringLiteral("package")}},
        {"holiday", {QStringLiteral("country")}},       {"crypto", {QStringLiteral("coin"), QStringLiteral("currency")}},
        {"rate", {QStringLiteral("from"), QStringLiteral("to")}},      {"metal", {QStringLiteral("currency")}},
        {"weatherat", {QStringLiteral("place")}},       {"earthquakes", {QStringLiteral("min")}},
        {"news", {QStringLiteral("from")}},             {"fun", {QStringLiteral("what")}},
    };
    for (const auto& [kind, names] : pieces)
        for (const QString& value : values) {
            F fields;
            for (const QString& n : names)
                fields.insert(n, value);
            // Overwrites the hostile owner just inserted, so that the value is tried in the repo
            // field beside a valid owner.
            if (QLatin1String(kind) == QLatin1String("github"))
                fields.insert(QStringLiteral("owner"), QStringLiteral("octo"));
            // There is no demand that a line comes out: refusing the piece is as good as
            // containing the value. Only addresses that were actually built are examined.
            const Resolution r = resolved(kind, fields);
            for (const Line& l : r.lines())
                for (const auto& a : {l.address, l.second}) {
                    // Either address may be absent; a second one exists only for lines that
                    // combine two answers.
                    if (!a)
                        continue;
                    const QUrl url(a->url);
                    EXPECT_EQ(url.host(), QStringLiteral("h.test")) << kind << " " << a->url.toStdString();
                    // Compared in encoded form, because decoding would turn an escaped slash or
                    // question mark back into a plain one and report values that are properly
                    // contained.
                    EXPECT_FALSE(url.path(QUrl::FullyEncoded).contains(QLatin1String("/../"))) << a->url.toStdString();
                    EXPECT_FALSE(url.path(QUrl::FullyEncoded).contains(QLatin1Char('?'))) << a->url.toStdString();
                    EXPECT_FALSE(url.query().contains(QLatin1String("EVIL"))) << a->url.toStdString();
                    EXPECT_FALSE(url.hasFragment()) << a->url.toStdString();
                }
        }
    // The lookups made on the way went to the geocoder only, each value one query value.
    for (const QString& asked : *fake.asked) {
        const QUrl url(asked);
        EXPECT_EQ(url.host(), QStringLiteral("h.test"));
        EXPECT_EQ(url.path(), QStringLiteral("/v1/search"));
        // The three are name, count and format. An ampersand left unescaped in "a&to=EVIL" would
        // make a fourth.
        EXPECT_EQ(QUrlQuery(url).queryItems().size(), 3) << asked.toStdString();
    }
}

// The host must be one the wish writes, or a dot-bounded sub- or superdomain of it.
TEST(PlanAddresses, WrittenNeedsTheHostOfTheWish)
{
    // Matching on plain text would let il.com pass, since gmail.com ends with it, and evil.co,
    // since it lies inside devil.com. The parent domain does pass here, whereas a button refuses
    // python.org when the wish writes docs.python.org, so buttons apply a stricter rule than this
    // function.
    const struct {
        const char* address;
        const char* wish;
        bool written;
    } cases[] = {
        {"https://gmail.com/x", "my gmail.com inbox", true},
        {"https://il.com/x", "my gmail.com inbox", false},
        {"https://evil.co/x", "open devil.com", false},
        {"https://mail.gmail.com/", "my GMAIL.COM inbox", true},
        {"https://gmail.com/", "see https://mail.gmail.com/inbox", true},
        {"https://gmail.com.evil.co/", "my gmail.com inbox", false},
        {"https://gmail.com/", "gmail", false},
        {"http://localhost/", "localhost", false},
        {"not an address", "not an address", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(QString::fromLatin1(c.address), QString::fromLatin1(c.wish)), c.written) << c.address << " / " << c.wish;
}

TEST(PlanNames, PlanNamesAndNamesFromTheWish)
{
    const QString wish = QStringLiteral("show me the weather in Tokyo please");
    // The plan's name is trimmed and kept only if it is usable: placeholders, a single letter,
    // five words, braces or 29 characters send the choice to the wish, while 28 characters still
    // pass. The wish gives at most its first four words, fewer when they grow too long: the last
    // case stops at 26 characters, as the next word would make 37. With no words at all the result
    // is "My widget".
    const struct {
        std::optional<QString> plan;
        const char* wish;
        const char* name;
    } cases[] = {
        {QStringLiteral("  City Clocks "), "x", "City Clocks"},
        {QStringLiteral("Widget"), "show me the weather in Tokyo please", "Show me the weather"},
        {QStringLiteral("NAME"), "weather.", "Weather"},
        {QStringLiteral("widget name"), "!!!", "My widget"},
        {QStringLiteral("…"), "a b", "A b"},
        {QStringLiteral("..."), "a b", "A b"},
        {QStringLiteral("x"), "a b", "A b"},
        {QString(29, QLatin1Char('n')), "a b", "A b"},
        {QString(28, QLatin1Char('n')), "a b", "nnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {QStringLiteral("one two three four five"), "a b", "A b"},
        {QStringLiteral("Weather {city}"), "a b", "A b"},
        {QStringLiteral("World Time"), "Weltzeituhren bitte", "World Time"},
        {QStringLiteral("World Time"), "clocks of the world", "Clocks of the world"},
        {std::nullopt, "extraordinarily-long-words everywhere here", "Extraordinarily-long-words"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name(c.plan, QString::fromUtf8(c.wish)), QString::fromUtf8(c.name)) << c.plan.value_or(QString()).toStdString();
    Q_UNUSED(wish);
}

TEST(PlanAddresses, AskableAddresses)
{
    // Blanks around an address are tolerated, though a blank inside one is not, and plain http to
    // a numeric address is accepted.
    for (const char* yes : {"https://api.data.org/x", "http://192.168.1.2/x", " https://a.org/b\t"})
        EXPECT_TRUE(CustomAIPlan::Hosts::isAskable(QString::fromLatin1(yes))) << yes;
    // Refused are example hosts, placeholders left in the path, inner spaces, other schemes,
    // localhost and the empty string. The list is read as UTF-8 because one entry holds an
    // ellipsis, which Latin-1 would garble.
    for (const char* no : {"https://api.example.com/x", "https://x.example/", "https://example.org/", "https://a.org/…",
                           "https://a.org/.../b", "https://a.org/<id>", "https://a.org/a b", "ftp://a.org/x",
                           "http://localhost/x", ""})
        EXPECT_FALSE(CustomAIPlan::Hosts::isAskable(QString::fromUtf8(no))) << no;
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The planner's hosts under the keys other parts of the program already use,
// the rest under "quorvane.custom.host."; each an https default.
TEST(PlanHosts, EveryServiceHasItsPreferenceAndDefault)
{
    using H = ServiceHosts::Host;
    // The keys are spelled out in full because saved preferences are found by them: renaming one
    // would silently drop a host the user had set.
    const struct {
        H host;
        const char* key;
        const char* origin;
    } cases[] = {
        {H::geocoding, "quorvane.weather.host.geocoding", "https://geocoding-api.open-meteo.com"},
        {H::airQuality, "quorvane.weather.host.airQuality", "https://air-quality-api.open-meteo.com"},
        {H::stocks, "quorvane.stocks.host", "https://query1.finance.yahoo.com"},
        {H::npm, "quorvane.custom.host.npm", "https://api.npmjs.org"},
        {H::bbc, "quorvane.custom.host.bbc", "https://feeds.bbci.co.uk"},
        {H::f1, "quorvane.custom.host.f1", "https://api.jolpi.ca"},
        {H::catFacts, "quorvane.custom.host.catFacts", "https://catfact.ninja"},
        {H::mempool, "quorvane.custom.host.mempool", "https://mempool.space"},
        {H::moreJokes, "quorvane.custom.host.moreJokes", "https://official-joke-api.appspot.com"},
        {H::wikipedia, "quorvane.custom.host.wikipedia", "https://en.wikipedia.org"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceHosts::preferenceKey(c.host), QLatin1String(c.key));
        EXPECT_EQ(ServiceHosts::defaultOrigin(c.host), QLatin1String(c.origin));
    }
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    // Only bare https origins, or http on loopback, are taken.
    prefs.setValue(ServiceHosts::preferenceKey(H::npm), QStringLiteral("http://npm.mirror.org"));
    // An origin that is not accepted raises no error; the address is built on the default host as
    // if nothing had been stored.
    EXPECT_EQ(ServiceHosts::address(H::npm, QStringLiteral("/x"), prefs), QStringLiteral("https://api.npmjs.org/x"));
    prefs.setValue(ServiceHosts::preferenceKey(H::npm), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(ServiceHosts::address(H::npm, QStringLiteral("/x"), prefs), QStringLiteral("http://127.0.0.1:8080/x"));
}

} // namespace
} // namespace qv
