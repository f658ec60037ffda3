/*
 * Checks stock quotes from the text of a symbol to the state kept for it. The static steps run
 * first on plain values: normalising, building an address, parsing a chart and judging an HTTP
 * answer. The later tests point a StockService at a local HTTP server: a refresh starts a request,
 * the event loop carries it to its end, and only then are the quote and the unknown, unreachable
 * and no-reading flags looked at. The caller passes the time in, so staleness is tested by adding
 * seconds to a fixed moment, without waiting.
 */
#include "services/markets/StockService.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Fixed and in UTC, so that neither the machine's clock nor its time zone can change a result.
const QDateTime kStockNow(QDate(2026, 3, 2), QTime(15, 0), QTimeZone::utc());

// Network replies are delivered through the event loop, so sleeping here would never let a request
// finish. When the time runs out it returns without a word; a caller that depends on the end has
// to check the condition again.
void stockSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// `meta` is the inside of a JSON object without its braces: `"x":1` gives
// {"chart":{"result":[{"meta":{"x":1}}]}}. `close` is a bare comma-separated list. A null `close`
// leaves the indicators out altogether, while an empty string writes an empty list, so the two
// stand for different charts.
QByteArray stockChart(const char* meta, const char* close = nullptr)
{
    QByteArray body = QByteArray(R"({"chart":{"result":[{"meta":{)") + meta + "}";
    if (close)
        body += QByteArray(R"(,"indicators":{"quote":[{"close":[)") + close + "]}]}";
    return body + "}]}}";
}

} // namespace

TEST(StockService, SymbolsAreTrimmedUpperCasedAndAtMost12Characters)
{
    EXPECT_EQ(StockService::normalised(QStringLiteral("  aapl\n")), QStringLiteral("AAPL"));
    EXPECT_EQ(StockService::normalised(QStringLiteral(" msft ")), QStringLiteral("MSFT"));
    // Nothing is left after trimming, so there is no symbol at all rather than an empty one.
    EXPECT_FALSE(StockService::normalised(QStringLiteral("   ")));
    // 12 and 13 letters pin both sides of the limit: the longest symbol comes back unchanged, the
    // next one is refused and not cut.
    EXPECT_EQ(StockService::normalised(QString(12, u'A')), QString(12, u'A'));
    EXPECT_FALSE(StockService::normalised(QString(13, u'A')));
    // Characters as a reader counts them: 12 accented letters of two code units each still pass.
    EXPECT_TRUE(StockService::normalised(QString(12, u'e').replace(u'e', QStringLiteral("e\u0301"))));

    // Nothing is contacted here: address only builds the URL.
    const QUrl origin(QStringLiteral("http://127.0.0.1:9"));
    // Index symbols start with a caret, which has to be percent-encoded as %5E in the path.
    EXPECT_EQ(StockService::address(origin, QStringLiteral("^GDAXI")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9/v8/finance/chart/%5EGDAXI?range=1d&interval=15m"));
    // A slash inside a symbol has to stay part of one path segment. Left plain, A/B would ask for
    // a different path below chart/.
    EXPECT_EQ(StockService::address(origin, QStringLiteral("A/B")).path(QUrl::FullyEncoded), QStringLiteral("/v8/finance/chart/A%2FB"));
    EXPECT_EQ(StockService::address(origin, QStringLiteral("../X")).path(QUrl::FullyEncoded), QStringLiteral("/v8/finance/chart/..%2FX"));
    // A symbol that is only dots needs no encoding, yet as a path segment it means this folder or
    // its parent. An encoded slash cannot help here, so the address is empty; "../X" above is fine
    // because its slash is encoded.
    EXPECT_TRUE(StockService::address(origin, QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(StockService::address(origin, QStringLiteral(".")).isEmpty());
}

TEST(StockService, ParseFillsGapsAndFallsBack)
{
    // The closes null,10.5,null,11 become 10.5,10.5,11. The first gap has no value before it and
    // is dropped; the second repeats the 10.5 before it. So the series can be shorter than the
    // list that was sent.
    auto q = StockService::parse(stockChart(R"("regularMarketPrice":11,"chartPreviousClose":10,"symbol":"aapl","shortName":"Apple")",
                                            "null,10.5,null,11"),
                                 QStringLiteral("AAPL"), kStockNow);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->series, (QVector<double>{10.5, 10.5, 11}));
    // The symbol in the answer wins over the one asked for and keeps its own case.
    EXPECT_EQ(q->symbol, QStringLiteral("aapl"));
    EXPECT_EQ(q->name, QStringLiteral("Apple"));
    // The chart names no currency, so USD is assumed.
    EXPECT_EQ(q->currency, QStringLiteral("USD"));
    EXPECT_EQ(q->updated, kStockNow);

    // The second choices: previousClose stands in for chartPreviousClose, longName for shortName,
    // and the symbol asked for replaces a missing one. Without closes the quote is still valid,
    // with an empty series.
    q = StockService::parse(stockChart(R"("regularMarketPrice":5,"previousClose":4,"longName":"Long")"), QStringLiteral("X"), kStockNow);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->series.isEmpty());
    EXPECT_EQ(q->previousClose, 4);
    EXPECT_EQ(q->name, QStringLiteral("Long"));
    EXPECT_EQ(q->symbol, QStringLiteral("X"));
    q = StockService::parse(stockChart(R"("regularMarketPrice":5,"currency":"EUR")"), QStringLiteral("X"), kStockNow);
    EXPECT_EQ(q->previousClose, 0); // none: no change is shown
    EXPECT_FALSE(q->hasChange());
    EXPECT_EQ(q->currency, QStringLiteral("EUR"));
    // With neither a short nor a long name, the symbol serves as the name.
    EXPECT_EQ(q->name, QStringLiteral("X"));

    // A usable price is the one thing a quote cannot do without. A missing price, the text "5" and
    // 0 are refused alike, as is a result that is empty or null.
    for (const QByteArray& body : {stockChart(R"("chartPreviousClose":4)"), stockChart(R"("regularMarketPrice":"5")"),
                                   stockChart(R"("regularMarketPrice":0)"),
                                   QByteArray(R"({"chart":{"result":[]}})"), QByteArray(R"({"chart":{"result":null}})")})
        EXPECT_FALSE(StockService::parse(body, QStringLiteral("X"), kStockNow)) << body.constData();

    using O = StockService::Outcome;
    // Status 200 alone proves nothing: a sign-in page is not JSON and counts as a failure, not as
    // an unknown symbol.
    EXPECT_EQ(StockService::judge(200, false, "<html>portal</html>", QStringLiteral("X"), kStockNow).outcome, O::failed);
    // A well-formed chart without any price means the symbol is unknown; a price that is present
    // but impossible, such as -1, means no reading.
    EXPECT_EQ(StockService::judge(200, false, stockChart(R"("x":1)"), QStringLiteral("X"), kStockNow).outcome, O::unknown);
    EXPECT_EQ(StockService::judge(200, false, stockChart(R"("regularMarketPrice":-1)"), QStringLiteral("X"), kStockNow).outcome,
              O::noReading);
    // The status decides before the body does: an empty 404 is an unknown symbol, an empty 500 a
    // failure.
    EXPECT_EQ(StockService::judge(404, false, {}, QStringLiteral("X"), kStockNow).outcome, O::unknown);
    EXPECT_EQ(StockService::judge(500, false, {}, QStringLiteral("X"), kStockNow).outcome, O::failed);
    // With the second argument true the answer is a failure even at status 200.
    EXPECT_EQ(StockService::judge(200, true, {}, QStringLiteral("X"), kStockNow).outcome, O::failed);
}

TEST(StockService, FetchesOncePerMinuteAndKeepsAQuoteThroughLaterFailures)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v8/finance/chart/MSFT");
    server.serve(path, stockChart(R"("regularMarketPrice":412.37,"chartPreviousClose":408.10,"symbol":"MSFT")"));
    // The server's origin replaces the real one, so the requests of this test stay on this
    // machine.
    StockService service(server.origin());

    // The spelling differs from the next call on purpose: both have to normalise to MSFT for the
    // second to find the first in flight.
    service.refreshIfStale(QStringLiteral(" msft\n"), kStockNow, false);
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow, true); // in flight: forced or not, no second
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(path), 1);
    ASSERT_TRUE(service.quote(QStringLiteral("msft")));
    EXPECT_EQ(service.quote(QStringLiteral("msft"))->price, 412.37);
    EXPECT_TRUE(server.requestHeaders().value(0).contains("User-Agent: Mozilla/5.0"));

    // One second short of a minute and not forced. The count is read before the event loop runs
    // again, so a request started here would still show.
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(59), false);
    EXPECT_EQ(service.inFlightCount(), 0);
    // A 404 after a quote: unknown, the quote stays.
    server.serve(path, QByteArray("not found"), 404);
    // Same moment as the refused call above; only `force` differs, which lifts the one-minute
    // limit.
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(59), true);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    // Unknown and a kept quote can hold together, so a caller must not take one as ruling out the
    // other.
    EXPECT_TRUE(service.isUnknown(QStringLiteral("MSFT")));
    EXPECT_TRUE(service.quote(QStringLiteral("MSFT")));
    // A failure after a quote marks nothing unreachable, and tells no tile.
    int changed = 0;
    // Connected only now, so the changes from the first quote and the 404 are not counted.
    QObject::connect(&service, &StockService::changed, [&changed] { ++changed; });
    server.serve(path, QByteArray("oops"), 503);
    // 61 seconds after the forced request at 59, so this one is due without force.
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(120), false);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_FALSE(service.isUnreachable(QStringLiteral("MSFT")));
    // Three requests: the first quote, the forced 404 and this 503. The call at 59 seconds without
    // force added none.
    EXPECT_EQ(server.count(path), 3);
    EXPECT_EQ(changed, 0);

    // Never quoted: a portal page or a failure marks it unreachable, not
    // unknown; told once, not again at the next same failure.
    server.serve(QStringLiteral("/v8/finance/chart/NVDA"), QByteArray("<html>sign in</html>"));
    service.refreshIfStale(QStringLiteral("nvda"), kStockNow, false);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(service.isUnreachable(QStringLiteral("NVDA")));
    EXPECT_FALSE(service.isUnknown(QStringLiteral("NVDA")));
    EXPECT_EQ(changed, 1);
    // Exactly 60 seconds on, which already counts as stale.
    service.refreshIfStale(QStringLiteral("nvda"), kStockNow.addSecs(60), false);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    // The second request really went out, so the unchanged signal count below comes from the state
    // staying the same and not from a skipped fetch.
    EXPECT_EQ(server.count(QStringLiteral("/v8/finance/chart/NVDA")), 2);
    EXPECT_EQ(changed, 1);

    // No request for a blank, overlong or dot symbol.
    server.clearLog();
    // Forced, so that staleness cannot be the reason why nothing is sent.
    for (const QString& s : {QStringLiteral(""), QStringLiteral("   "), QString(13, u'X'), QStringLiteral(".."), QStringLiteral(".")})
        service.refreshIfStale(s, kStockNow, true);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(server.targets().isEmpty());
}

// Each impossible chart, served for real, is no reading: the last good quote
// stays; a symbol never read shows "—", neither unknown nor offline.
TEST(StockService, AnImpossibleChartKeepsTheLastGoodQuote)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v8/finance/chart/MSFT");
    server.serve(path, stockChart(R"("regularMarketPrice":412,"chartPreviousClose":400)", "410,411,412"));
    StockService service(server.origin());
    QDateTime at = kStockNow;
    // Moves the time on by a minute before asking, so that each call is due without force.
    auto ask = [&] {
        at = at.addSecs(60);
        service.refreshIfStale(QStringLiteral("MSFT"), at, false);
        stockSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    ask();
    ASSERT_TRUE(service.quote(QStringLiteral("MSFT")));

    // The cases share one service and run in order, and each lists what the quote must hold
    // afterwards. The first five are refused and leave 412, 400 and the three closes in place. The
    // sixth is accepted and replaces them, so a refused case added below it would have to expect
    // 413.
    const struct {
        const char* name;
        QByteArray body;
        double price;
        double previousClose;
        QVector<double> series;
    } cases[] = {
        {"a price of 0", stockChart(R"("regularMarketPrice":0,"chartPreviousClose":400)"), 412, 400, {410, 411, 412}},
        {"a negative price", stockChart(R"("regularMarketPrice":-3)"), 412, 400, {410, 411, 412}},
        {"a price above 1e12", stockChart(R"("regularMarketPrice":2e12)"), 412, 400, {410, 411, 412}},
        {"a price as text", stockChart(R"("regularMarketPrice":"413")"), 412, 400, {410, 411, 412}},
        {"a price of null", stockChart(R"("regularMarketPrice":null)"), 412, 400, {410, 411, 412}},
        {"a previous close of 0: no change", stockChart(R"("regularMarketPrice":413,"chartPreviousClose":0)"), 413, 0, {}},
        {"impossible closes are gaps", stockChart(R"("regularMarketPrice":414,"chartPreviousClose":400)", "0,410,-1,3e12,411"), 414, 400,
         {410, 410, 410, 411}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(path, c.body);
        ask();
        const auto q = service.quote(QStringLiteral("MSFT"));
        ASSERT_TRUE(q);
        EXPECT_EQ(q->price, c.price);
        EXPECT_EQ(q->previousClose, c.previousClose);
        EXPECT_EQ(q->hasChange(), c.previousClose > 0);
        // For the last case, 0,410,-1,3e12,411 becomes 410,410,410,411: the leading 0 is dropped
        // like a leading null, and -1 and 3e12 repeat the 410 before them.
        EXPECT_EQ(q->series, c.series);
        // No reading is reported only while there is no quote to show; with the older one kept,
        // the flag stays off.
        EXPECT_FALSE(service.isNoReading(QStringLiteral("MSFT")));
        EXPECT_FALSE(service.isUnknown(QStringLiteral("MSFT")));
    }

    // A second service without any quote, because the first one would hide the no-reading state
    // behind its kept quote.
    StockService fresh(server.origin());
    server.serve(path, stockChart(R"("regularMarketPrice":-412)"));
    fresh.refreshIfStale(QStringLiteral("MSFT"), kStockNow, false);
    stockSpinUntil([&] { return fresh.inFlightCount() == 0; });
    EXPECT_FALSE(fresh.quote(QStringLiteral("MSFT")));
    EXPECT_TRUE(fresh.isNoReading(QStringLiteral("MSFT")));
    EXPECT_FALSE(fresh.isUnknown(QStringLiteral("MSFT")));
    EXPECT_FALSE(fresh.isUnreachable(QStringLiteral("MSFT")));
    // One good answer ends the no-reading state.
    server.serve(path, stockChart(R"("regularMarketPrice":412)"));
    fresh.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(60), false);
    stockSpinUntil([&] { return fresh.inFlightCount() == 0; });
    EXPECT_TRUE(fresh.quote(QStringLiteral("MSFT")));
    EXPECT_FALSE(fresh.isNoReading(QStringLiteral("MSFT")));
}

// Hostile charts end in a clear state; what is kept is bounded whatever the answer holds.
TEST(StockService, HostileChartsGiveAClearStateAndABoundedQuote)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v8/finance/chart/MSFT");
    // 10,000 valid closes running through 100 to 106, so that only the cap, and not the gap rule,
    // can shorten the series.
    QByteArray closes;
    for (int i = 0; i < 10000; ++i)
        closes += (i ? "," : "") + QByteArray::number(100 + i % 7);
    const QByteArray longName = "\"shortName\":\"" + QByteArray(10000 * 8, 'M') + "\"";
    // The checks below compare each flag with this value, so a case also fails when two states
    // hold at once.
    enum class State { quoted, noReading, unknown, unreachable };
    // A name length of 4 is the fallback to MSFT, and 64 is where a long name is cut. The name
    // with controls has nine letters but length 11, so its controls are not simply deleted.
    // `series` and `nameLength` are only checked for quoted cases. For the closes as an object, an
    // empty list is written first and its [] then turned into {}.
    const struct {
        const char* name;
        QByteArray body;
        State state;
        qsizetype series = 0;
        qsizetype nameLength = 0;
    } cases[] = {
        {"10,000 closes", stockChart(R"("regularMarketPrice":5)", closes), State::quoted, StockQuote::maxSeries, 4},
        {"a name of 80,000 characters", stockChart(QByteArray(R"("regularMarketPrice":5,)" + longName).constData()), State::quoted, 0,
         64},
        {"controls in the name", stockChart(R"("regularMarketPrice":5,"shortName":"Mi\u0000cro\u0007soft\u202e")"), State::quoted, 0, 11},
        {"invalid UTF-8", QByteArray(R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"shortName":")") + "\xc3\x28\xff" + "\"}}]}}",
         State::unreachable},
        {"NUL bytes", QByteArray(2048, '\0'), State::unreachable},
        {"meta as a list", R"({"chart":{"result":[{"meta":[5]}]}})", State::unknown},
        {"a price as an object", stockChart(R"("regularMarketPrice":{"raw":5})"), State::noReading},
        {"closes as an object", stockChart(R"("regularMarketPrice":5)", "").replace("[]", "{}"), State::quoted, 0, 4},
        {"a currency that is no code", stockChart(R"("regularMarketPrice":5,"currency":"US Dollars and more")"), State::quoted, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(path, c.body);
        // A new service for each case, since a quote kept from an earlier one would cover up the
        // later state.
        StockService service(server.origin());
        service.refreshIfStale(QStringLiteral("MSFT"), kStockNow, false);
        stockSpinUntil([&] { return service.inFlightCount() == 0; });
        // The spin gives up silently after five seconds; without this check a request still in
        // flight would be judged as if it had ended.
        ASSERT_EQ(service.inFlightCount(), 0);
        const auto q = service.quote(QStringLiteral("MSFT"));
        EXPECT_EQ(q.has_value(), c.state == State::quoted);
        EXPECT_EQ(service.isNoReading(QStringLiteral("MSFT")), c.state == State::noReading);
        EXPECT_EQ(service.isUnknown(QStringLiteral("MSFT")), c.state == State::unknown);
        EXPECT_EQ(service.isUnreachable(QStringLiteral("MSFT")), c.state == State::unreachable);
        if (!q)
            continue;
        EXPECT_EQ(q->series.size(), c.series);
        // Only the first 40 characters are printed, so a failed cap does not fill the log with
        // 80,000.
        EXPECT_EQ(q->name.size(), c.nameLength) << q->name.left(40).toStdString();
        // U+202E, which reverses the text direction, is a format character and not a control, so
        // the category test alone would miss it.
        for (const QChar ch : q->name)
            EXPECT_FALSE(ch.category() == QChar::Other_Control || ch == QChar(0x202e));
        EXPECT_TRUE(q->currency.isEmpty() || q->currency.size() == 3);
    }
}
