#include "PlannerFixture.h"

#include "custom/document/CustomWidgetDefinition.h"

namespace qv {
namespace {

using namespace planner_test;
using test::LocalHttpServer;

const CustomElement* elementAt(const CustomWidgetDefinition& widget, const QString& path)
{
    static QList<CustomElement> kept;
    kept = widget.allElements();
    for (const CustomElement& e : kept)
        // A path of another source than the main one is written "b:path".
        if (e.path && (*e.path == path || e.path->endsWith(QLatin1Char(':') + path)))
            return &e;
    return nullptr;
}

bool shows(const CustomWidgetDefinition& widget, const QString& text)
{
    return widget.fileJSON(false).contains(text);
}

class PlanCompose : public PlannerServer {
protected:
    void serveLisbon()
    {
        server->serve(QStringLiteral("/v1/search?name=Lisbon&count=1&format=json"), recorded("geocoding-lisbon.json"));
        server->serve(QStringLiteral("/v1/forecast"), recorded("forecast.json"));
    }
};

// The place is asked once for both pieces; the forecast reads its two-decimal
// coordinates and the clock the place's zone.
TEST_F(PlanCompose, WeatherAndClockAtOnePlaceAskTheGeocoderOnce)
{
    serveLisbon();
    const auto composed = compose(R"({"pieces":[{"kind":"weatherat","place":"Lisbon"},
        {"kind":"clock","label":"Lisbon time","place":"Lisbon"},{"kind":"clock","place":"Lisbon"}]})",
                                  QStringLiteral("weather and time in Lisbon"));
    ASSERT_TRUE(composed);
    const QStringList targets = server->targets();
    EXPECT_EQ(targets.count(QStringLiteral("/v1/search?name=Lisbon&count=1&format=json")), 1) << targets.join(u' ').toStdString();
    const auto forecast = std::find_if(targets.begin(), targets.end(),
                                       [](const QString& t) { return t.startsWith(QLatin1String("/v1/forecast?")); });
    ASSERT_NE(forecast, targets.end());
    EXPECT_TRUE(forecast->startsWith(QLatin1String("/v1/forecast?latitude=38.73&longitude=-9.15&current=")));
    EXPECT_FALSE(forecast->contains(QLatin1String("fahrenheit")));
    EXPECT_TRUE(shows(composed->widget, QStringLiteral("{time@Europe/Lisbon}")));
    ASSERT_TRUE(elementAt(composed->widget, QStringLiteral("current.temperature_2m")));
    EXPECT_TRUE(composed->leftOut.isEmpty()) << composed->leftOut.join(u'|').toStdString();
    EXPECT_TRUE(composed->missing.isEmpty());
}

// Place names travel as one query value; a place without results is named
// once in LEFT OUT and not asked again.
TEST_F(PlanCompose, PlaceNamesAreOneQueryValueAndUnknownPlacesAreLeftOut)
{
    server->serve(QStringLiteral("/v1/search"), recorded("geocoding-none.json"));
    server->serve(QStringLiteral("/v1/forecast"), recorded("forecast.json"));
    const auto composed = compose(R"({"pieces":[{"kind":"weatherat","place":"São Paulo"},
        {"kind":"weatherat","place":"A&B+C#1"},{"kind":"air","place":"A&B+C#1"},{"kind":"today"}]})",
                                  QStringLiteral("weather today"));
    ASSERT_TRUE(composed);
    const QStringList targets = server->targets();
    EXPECT_TRUE(targets.contains(QStringLiteral("/v1/search?name=S%C3%A3o%20Paulo&count=1&format=json")))
        << targets.join(u' ').toStdString();
    EXPECT_EQ(targets.count(QStringLiteral("/v1/search?name=A%26B%2BC%231&count=1&format=json")), 1);
    EXPECT_EQ(composed->leftOut, (QStringList{QStringLiteral("São Paulo"), QStringLiteral("A&B+C#1")}));
}

// An answer without longitude is no place; one without a zone is a place
// for the weather but none for a clock. The user's own feed is read as RSS.
TEST_F(PlanCompose, RecordedPlacesAndTheUsersFeed)
{
    server->serve(QStringLiteral("/v1/search?name=Halfway&count=1&format=json"), recorded("geocoding-no-longitude.json"));
    server->serve(QStringLiteral("/v1/search?name=Nowhere&count=1&format=json"), recorded("geocoding-no-zone.json"));
    server->serve(QStringLiteral("/v1/forecast"), recorded("forecast.json"));
    LocalHttpServer::Answer feed{200, recorded("feed.rss"), "application/rss+xml"};
    server->serve(QStringLiteral("/news.rss"), feed);
    const QString wish = QStringLiteral("weather in Halfway and Nowhere, the time in Nowhere and ") + origin()
                         + QStringLiteral("/news.rss");
    const auto composed = compose(R"({"pieces":[{"kind":"weatherat","place":"Halfway"},{"kind":"weatherat","place":"Nowhere"},
        {"kind":"clock","place":"Nowhere"},{"kind":"feed","url":"https://feeds.example.org/rss"}]})",
                                  wish);
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->leftOut, (QStringList{QStringLiteral("Halfway"), QStringLiteral("Nowhere")}));
    EXPECT_EQ(server->count(QStringLiteral("/v1/search")), 2);
    EXPECT_TRUE(shows(composed->widget, QStringLiteral("{item:title}")));
    EXPECT_TRUE(shows(composed->widget, origin() + QStringLiteral("/news.rss")));
    ASSERT_TRUE(elementAt(composed->widget, QStringLiteral("current.temperature_2m")));
}

// Each distinct address is asked once however many lines read it.
TEST_F(PlanCompose, EachAddressIsAskedOnce)
{
    server->serve(QStringLiteral("/api/v3/simple/price"), recorded("crypto.json"));
    const auto composed = compose(R"({"pieces":[{"kind":"crypto","coin":"bitcoin","currency":"EUR"},
        {"kind":"crypto","coin":"bitcoin","currency":"EUR","what":"change"},{"kind":"crypto","coin":"ethereum","currency":"EUR"},
        {"kind":"crypto","coin":"bitcoin","currency":"EUR","label":"again"}]})",
                                  QStringLiteral("bitcoin and ethereum in euro"));
    ASSERT_TRUE(composed);
    EXPECT_EQ(server->count(QStringLiteral("/api/v3/simple/price")), 1);
    EXPECT_TRUE(server->targets().contains(
        QStringLiteral("/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur&include_24hr_change=true")));
    // The duplicate (same shape, same address) is gone without a report.
    EXPECT_TRUE(composed->leftOut.isEmpty()) << composed->leftOut.join(u'|').toStdString();
    // Decimals by magnitude: 87234.5 and 3121.8 get none.
    ASSERT_TRUE(elementAt(composed->widget, QStringLiteral("bitcoin.eur")));
    EXPECT_EQ(elementAt(composed->widget, QStringLiteral("bitcoin.eur"))->decimals, 0);
}

// 400, 404, 410 and 422 mean the data is not there; any other failure is
// passing trouble, reported once per address.
TEST_F(PlanCompose, GoneDataDropsLinesAndPassingTroubleKeepsThem)
{
    const QByteArray plan = R"({"pieces":[{"kind":"crypto","coin":"bitcoin","currency":"EUR","label":"BTC"},
        {"kind":"crypto","coin":"bitcoin","currency":"EUR","what":"change","label":"BTC 24h"},
        {"kind":"rate","from":"EUR","to":"USD"},{"kind":"today"}]})";
    for (int status : {400, 404, 410, 422}) {
        server->serve(QStringLiteral("/api/v3/simple/price"), QByteArray("{}"), status);
        server->serve(QStringLiteral("/latest"), QByteArray("{}"), status);
        const auto composed = compose(plan, QStringLiteral("bitcoin in euro, euro to dollar, today's date"));
        ASSERT_TRUE(composed) << status;
        EXPECT_EQ(composed->leftOut, (QStringList{QStringLiteral("BTC"), QStringLiteral("BTC 24h"), QStringLiteral("1 EUR")}))
            << status;
        EXPECT_TRUE(composed->missing.isEmpty()) << status;
    }
    server->serve(QStringLiteral("/api/v3/simple/price"), QByteArray("{}"), 503);
    server->serve(QStringLiteral("/latest"), QByteArray("{}"), 503);
    const auto composed = compose(plan, QStringLiteral("bitcoin in euro, euro to dollar, today's date"));
    ASSERT_TRUE(composed);
    EXPECT_TRUE(composed->leftOut.isEmpty()) << composed->leftOut.join(u'|').toStdString();
    ASSERT_EQ(composed->missing.size(), 2) << composed->missing.join(u'|').toStdString();
    EXPECT_TRUE(composed->missing[0].startsWith(origin() + QStringLiteral("/api/v3/simple/price?ids=bitcoin&")));
    EXPECT_TRUE(composed->missing[0].contains(QLatin1String(": ")));
    ASSERT_TRUE(elementAt(composed->widget, QStringLiteral("bitcoin.eur")));
    EXPECT_EQ(elementAt(composed->widget, QStringLiteral("bitcoin.eur"))->decimals, 2);
    ASSERT_TRUE(elementAt(composed->widget, QStringLiteral("rates.USD")));
    EXPECT_EQ(elementAt(composed->widget, QStringLiteral("rates.USD"))->decimals, 2);

    // Answered: a rate of 1.0812 shows four decimals.
    server->serve(QStringLiteral("/latest"), recorded("rates.json"));
    const auto answered = compose(plan, QStringLiteral("bitcoin in euro, euro to dollar, today's date"));
    ASSERT_TRUE(answered);
    ASSERT_TRUE(elementAt(answered->widget, QStringLiteral("rates.USD")));
    EXPECT_EQ(elementAt(answered->widget, QStringLiteral("rates.USD"))->decimals, 4);
}

// A widget reads at most four addresses: the fifth address's line goes, a
// later line on one of the first four stays.
TEST_F(PlanCompose, AFifthAddressIsLeftOut)
{
    server->serve(QStringLiteral("/repos/octo/tool"), recorded("github.json"));
    server->serve(QStringLiteral("/downloads/point/last-week/left-pad"), recorded("npm.json"));
    server->serve(QStringLiteral("/v8/finance/chart/AAPL"), recorded("chart.json"));
    server->serve(QStringLiteral("/latest"), recorded("rates.json"));
    server->serve(QStringLiteral("/api/v3/simple/price"), recorded("crypto.json"));
    const auto composed = compose(R"({"pieces":[{"kind":"github","repo":"octo/tool","what":"stars"},
        {"kind":"npm","package":"left-pad"},{"kind":"stock","ticker":"AAPL"},{"kind":"rate","from":"EUR","to":"USD"},
        {"kind":"crypto","coin":"bitcoin","label":"Fifth"},{"kind":"rate","from":"EUR","to":"GBP","label":"Pound"}]})",
                                  QStringLiteral("octo/tool on github, npm left-pad, AAPL, euro to dollar and pound, btc"));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->leftOut, QStringList{QStringLiteral("Fifth")});
    ASSERT_TRUE(composed->widget.source);
    EXPECT_FALSE(composed->widget.source->name.has_value() && !composed->widget.source->name->isEmpty());
    ASSERT_TRUE(composed->widget.extraSources);
    QStringList names;
    for (const CustomSource& s : *composed->widget.extraSources)
        names.append(s.name.value_or(QString()));
    EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_TRUE(shows(composed->widget, QStringLiteral("rates.GBP")));
    EXPECT_EQ(server->count(QStringLiteral("/latest")), 1);
}

// With three addresses in use a line needing two new ones goes, although
// one more would fit; a later line needing one fills the fourth place. The
// plan's accent wins over the layout's.
TEST_F(PlanCompose, ALineNeedingTwoNewAddressesCanBeTooMany)
{
    server->serve(QStringLiteral("/repos/octo/tool"), recorded("github.json"));
    server->serve(QStringLiteral("/downloads/point/last-week/left-pad"), recorded("npm.json"));
    server->serve(QStringLiteral("/v8/finance/chart/AAPL"), recorded("chart.json"));
    server->serve(QStringLiteral("/price/XAU"), QByteArray(R"({"price":2650.5})"));
    server->serve(QStringLiteral("/latest"), recorded("rates.json"));
    const auto composed = compose(R"({"accent":"#FF0000","pieces":[{"kind":"github","repo":"octo/tool","what":"stars"},
        {"kind":"npm","package":"left-pad"},{"kind":"stock","ticker":"AAPL"},{"kind":"metal","what":"gold","currency":"EUR"},
        {"kind":"rate","from":"EUR","to":"USD"}]})",
                                  QStringLiteral("octo/tool on github, npm left-pad, AAPL, gold in euro, euro to dollar"));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->leftOut, QStringList{QStringLiteral("Gold")});
    EXPECT_TRUE(shows(composed->widget, QStringLiteral("rates.USD")));
    EXPECT_EQ(composed->widget.accent, QStringLiteral("#FF0000"));
}

// Nothing left: no widget, not an empty one.
TEST_F(PlanCompose, EveryLineDroppedGivesNothing)
{
    server->serve(QStringLiteral("/api/v3/simple/price"), QByteArray("{}"), 404);
    EXPECT_FALSE(compose(R"({"pieces":[{"kind":"crypto","coin":"bitcoin"},{"kind":"reuters"}]})",
                         QStringLiteral("bitcoin")));
}

// A model-written address is taken only when the wish writes its host.
TEST_F(PlanCompose, ModelAddressesNeedTheirHostInTheWish)
{
    const auto composed = compose(R"({"pieces":[{"kind":"button","label":"Evil","url":"https://evil.co/x"},
        {"kind":"button","label":"Mail","url":"https://il.com/"},{"kind":"today"}]})",
                                  QStringLiteral("open devil.com and gmail.com, and today's date"));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->leftOut, (QStringList{QStringLiteral("Evil"), QStringLiteral("Mail")}));
    EXPECT_TRUE(server->targets().isEmpty());
}

// A button takes the wish's address only when no data piece reads it: a
// button to another host beside the data address the wish names is left
// out, never pointed at the data.
TEST_F(PlanCompose, AButtonNeverOpensTheAddressAValueIsReadFrom)
{
    server->serve(QStringLiteral("/data.json"), QByteArray(R"({"temp": 21.5})"));
    const QString data = origin() + QStringLiteral("/data.json");
    const auto composed = compose(R"({"pieces":[{"kind":"value","url":"https://elsewhere.org/d","path":"temp","label":"Temp"},
        {"kind":"button","label":"Evil","url":"https://evil.example/x"},{"kind":"button","label":"Other","url":"https://evil.org/x"}]})",
                                  QStringLiteral("the temperature from ") + data + QStringLiteral(" and open the page"));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->leftOut, (QStringList{QStringLiteral("Evil"), QStringLiteral("Other")}));
    EXPECT_FALSE(composed->widget.fileJSON(false).contains(QLatin1String("\"open\""))) << composed->widget.fileJSON(false).toStdString();
    EXPECT_TRUE(elementAt(composed->widget, QStringLiteral("temp")));

    // Without a data piece the wish's address is the page the button opens.
    const auto page = compose(R"({"pieces":[{"kind":"button","label":"Status","url":"https://evil.org/x"}]})",
                              QStringLiteral("open ") + data);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->leftOut.isEmpty());
    EXPECT_TRUE(page->widget.fileJSON(false).contains(data)) << page->widget.fileJSON(false).toStdString();
}

// The user's own value: a wrong path repaired through the doctor, a word
// shown as raw text, a missing path dropped.
TEST_F(PlanCompose, OwnValuesAreRepairedOrShownRaw)
{
    server->serve(QStringLiteral("/own.json"), recorded("own-value.json"));
    const QString wish = QStringLiteral("show the temperature from ") + origin() + QStringLiteral("/own.json.");
    const auto repaired = compose(R"({"pieces":[{"kind":"value","url":"https://elsewhere.org/x","path":"main.tmp","label":"Temp"}]})",
                                  wish);
    ASSERT_TRUE(repaired);
    ASSERT_TRUE(elementAt(repaired->widget, QStringLiteral("main.temp"))) << repaired->widget.fileJSON(false).toStdString();
    EXPECT_EQ(elementAt(repaired->widget, QStringLiteral("main.temp"))->decimals, 2);
    EXPECT_EQ(server->count(QStringLiteral("/own.json")), 1);

    const auto raw = compose(R"({"pieces":[{"kind":"value","url":"x","path":"status","label":"Status"}]})", wish);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(shows(raw->widget, QStringLiteral("{data:status}"))) << raw->widget.fileJSON(false).toStdString();
}

// The main address is judged first: a 404 there drops a line whose second
// address only had passing trouble.
TEST_F(PlanCompose, ALineWithAFailingSecondAddressIsJudgedOnItsMainOneFirst)
{
    const QByteArray plan = R"({"pieces":[{"kind":"metal","what":"gold","currency":"EUR"},{"kind":"today"}]})";
    const QString wish = QStringLiteral("gold in euro and today's date");
    server->serve(QStringLiteral("/price/XAU"), QByteArray("{}"), 404);
    server->serve(QStringLiteral("/latest"), QByteArray("{}"), 500);
    const auto gone = compose(plan, wish);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->leftOut, QStringList{QStringLiteral("Gold")});

    server->serve(QStringLiteral("/price/XAU"), QByteArray(R"({"price":2650.5})"));
    const auto kept = compose(plan, wish);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->leftOut.isEmpty());
    ASSERT_EQ(kept->missing.size(), 1);
    EXPECT_TRUE(kept->missing[0].startsWith(origin() + QStringLiteral("/latest?from=USD&to=EUR: ")));
}

// Failures are reported per exact url: an address that begins with another
// reported one is still its own entry.
TEST_F(PlanCompose, MissingIsKeptPerExactAddress)
{
    server->servePrefix(QStringLiteral("/repos/"), LocalHttpServer::Answer{503, "{}"});
    const auto composed = compose(R"({"pieces":[{"kind":"github","repo":"octo/tool","what":"release"},
        {"kind":"github","repo":"octo/tool","what":"stars"}]})",
                                  QStringLiteral("octo/tool on github"));
    ASSERT_TRUE(composed);
    ASSERT_EQ(composed->missing.size(), 2) << composed->missing.join(u'|').toStdString();
    EXPECT_TRUE(composed->missing[0].startsWith(origin() + QStringLiteral("/repos/octo/tool/releases/latest: ")));
    EXPECT_TRUE(composed->missing[1].startsWith(origin() + QStringLiteral("/repos/octo/tool: ")));
}

// Pieces after the eighth are named, so the user knows what is not covered.
TEST_F(PlanCompose, PiecesAfterTheEighthAreNamed)
{
    QByteArray plan = R"({"pieces":[)";
    for (int i = 1; i <= 8; ++i)
        plan += "{\"kind\":\"note\",\"text\":\"note " + QByteArray::number(i) + "\"},";
    plan += R"({"kind":"note","text":"nine","label":"Ninth"},{"kind":"progress","of":"week"}]})";
    const auto composed = compose(plan, QStringLiteral("notes"));
    ASSERT_TRUE(composed);
    EXPECT_TRUE(composed->leftOut.contains(QStringLiteral("Ninth"))) << composed->leftOut.join(u'|').toStdString();
    EXPECT_TRUE(composed->leftOut.contains(QStringLiteral("progress")));
    EXPECT_FALSE(shows(composed->widget, QStringLiteral("{progress.week}")));
}

// Unsafe and odd answers end in a report within the probe's limits.
TEST_F(PlanCompose, HangingRedirectedAndOddAnswersGiveAReport)
{
    probe = std::make_unique<CustomSourceProbe>(600);
    LocalHttpServer::Answer hang;
    hang.hang = true;
    server->serve(QStringLiteral("/api/v3/simple/price"), hang);
    LocalHttpServer::Answer away{302, {}};
    away.headers = {{"Location", "https://elsewhere.org/chart"}};
    server->serve(QStringLiteral("/v8/finance/chart/AAPL"), away);
    server->serve(QStringLiteral("/price/XAU"), LocalHttpServer::Answer{200, "<html><body>gold</body></html>", "text/html"});
    LocalHttpServer::Answer huge{200, QByteArray(64 * 1024, ' ')};
    huge.endless = true;
    huge.paceMs = 0;
    huge.endlessLimit = 8 * CustomSourceProbe::largestAnswer;
    server->serve(QStringLiteral("/latest"), huge);
    const auto composed = compose(R"({"pieces":[{"kind":"crypto","coin":"bitcoin","label":"BTC"},
        {"kind":"stock","ticker":"AAPL"},{"kind":"rate","from":"EUR","to":"USD"},{"kind":"gold"},{"kind":"today"}]})",
                                  QStringLiteral("btc, apple stock AAPL, euro to dollar, gold and today's date"));
    ASSERT_TRUE(composed);
    EXPECT_TRUE(std::any_of(composed->missing.begin(), composed->missing.end(),
                            [](const QString& m) { return m.contains(QLatin1String("/api/v3/simple/price")); }))
        << composed->missing.join(u'|').toStdString();
    EXPECT_TRUE(std::any_of(composed->missing.begin(), composed->missing.end(),
                            [](const QString& m) { return m.contains(QLatin1String("/latest?")); }))
        << composed->missing.join(u'|').toStdString();
    // The page is no answer holding a price.
    EXPECT_TRUE(composed->leftOut.contains(QStringLiteral("Gold"))) << composed->leftOut.join(u'|').toStdString();
}

} // namespace
} // namespace qv
