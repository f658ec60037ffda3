/*
 * Checks crypto quotes from the raw answer to the shown text: formatting, request keys, parsing,
 * merging and the timing of requests. The parsing and merging tests call the service's functions
 * directly, while the others let it fetch from a local HTTP server and run the event loop until
 * nothing is in flight. Quotes are held under a key such as "bitcoin|usd", and a coin ends in one
 * of three conditions: a held quote, no reading, or unreachable. The moments passed in decide when
 * a request is due, so no test waits for real minutes.
 */
#include "services/markets/CryptoService.h"
#include "services/weather/WeatherFetch.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

namespace {

// Fixed start for the simulated time; quotes are compared with their `updated` moment, so it has
// to be the same value throughout.
const QDateTime kCoinNow(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Gives up silently after `ms` of real time, so callers must check the condition themselves
// afterwards. Replies arrive through this thread's event loop, and blocking it instead would keep
// them from ever coming in.
void coinSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds n pairs of time and price with the price one above the index, so a price found later
// tells which entry it came from. For n = 2 the prices are 1 and 2, at times one millisecond
// apart.
QByteArray coinHistory(int n)
{
    QByteArray body = R"({"prices":[)";
    for (int i = 0; i < n; ++i)
        body += (i ? "," : "") + QByteArray("[") + QByteArray::number(1700000000000LL + i) + "," + QByteArray::number(i + 1) + "]";
    return body + "]}";
}

} // namespace

TEST(CryptoQuote, FormatsWithDigitsByMagnitude)
{
    const struct {
        double price;
        const char* text;
    } cases[] = {{64200.42, "$64,200"}, {1000, "$1,000"},    {999.99, "$999.99"},   {1, "$1.00"},        {148.63, "$148.63"},
                 {0.6245, "$0.6245"},   {0.5, "$0.5000"},     {0.01, "$0.0100"},     {0.0099, "$0.009900"}, {0.004, "$0.004000"}};
    // The price of 0 in this quote plays no part, since formatted() takes the price to write as
    // its argument.
    const CryptoQuote q{0, std::nullopt, QStringLiteral("usd"), kCoinNow};
    for (const auto& c : cases)
        EXPECT_EQ(q.formatted(c.price), QString::fromUtf8(c.text)) << c.price;
    EXPECT_EQ(q.formatted(std::nan("")), QStringLiteral("\u2014"));
    EXPECT_EQ(q.formatted(INFINITY), QStringLiteral("\u2014"));
    // A NaN gets the digits of the smallest prices, so the function still returns a usable count.
    EXPECT_EQ(CryptoQuote::decimals(std::nan("")), 6);
}

// A key is made of the ids in lower case, without blanks or duplicates and sorted, then a bar and
// the currency. Lists that name the same coins in another order therefore share one key.
TEST(CryptoService, KeysAndIdsThatMayBeAsked)
{
    EXPECT_EQ(CryptoService::requestKey({"BTC", "btc", ""}, QStringLiteral("USD")), QStringLiteral("btc|usd"));
    EXPECT_EQ(CryptoService::requestKey({"ethereum", "bitcoin"}, QStringLiteral("usd")),
              CryptoService::requestKey({"bitcoin", "ethereum"}, QStringLiteral("usd")));
    EXPECT_EQ(CryptoService::requestKey({"ethereum", "bitcoin"}, QStringLiteral("usd")), QStringLiteral("bitcoin,ethereum|usd"));
    for (const char* id : {"bitcoin", "usd-coin", "a.b_c", "0x"})
        EXPECT_TRUE(CryptoService::isValidId(QString::fromLatin1(id))) << id;
    for (const char* id : {"", "..", ".", "../../x", "a/b", "-x", "bit coin", "a%2f"})
        EXPECT_FALSE(CryptoService::isValidId(QString::fromLatin1(id))) << id;
    // One character past what is accepted at most, or further: an id of 101 letters is refused
    // although each letter is fine.
    EXPECT_FALSE(CryptoService::isValidId(QString(101, u'a')));
    EXPECT_TRUE(CryptoService::isValidCurrency(QStringLiteral("eur")));
    EXPECT_FALSE(CryptoService::isValidCurrency(QStringLiteral("eur ")));
    EXPECT_FALSE(CryptoService::isValidCurrency(QStringLiteral("e")));
}

// The limits themselves still count: a price of 1e12 and changes of -100 and 10000 are kept. A
// change outside its range costs only the change, while a price outside its range costs the whole
// reading.
TEST(CryptoService, ParseReadsOnlyPossiblePricesAndChanges)
{
    const QByteArray body = R"({"bitcoin":{"usd":0,"usd_24h_change":-1.5},"ethereum":{"usd":-1},"solana":{"usd":true},
        "ripple":{"usd":"0.6"},"cardano":{"usd":0.41,"usd_24h_change":"x"},"polkadot":[1],"tron":{"eur":1},
        "doge":{"usd":0.1,"usd_24h_change":-100},"pepe":{"usd":1e12,"usd_24h_change":10000},
        "luna":{"usd":2,"usd_24h_change":-100.5},"moon":{"usd":3,"usd_24h_change":10000.5},"huge":{"usd":1.5e12}})";
    const auto quotes = CryptoService::parse(body, QStringLiteral("USD"), kCoinNow);
    ASSERT_TRUE(quotes);
    // Named with an impossible price (or one of the wrong type): no reading.
    for (const char* id : {"bitcoin", "ethereum", "solana", "ripple", "huge"}) {
        // Checked first because value() returns a default quote for a missing key, which could
        // pass for a coin that was named without a reading.
        ASSERT_TRUE(quotes->contains(QLatin1String(id))) << id;
        EXPECT_FALSE(quotes->value(QLatin1String(id)).isReading()) << id;
    }
    // Not named in this currency, or no coin object: not in the answer at all.
    EXPECT_FALSE(quotes->contains(QStringLiteral("polkadot")));
    EXPECT_FALSE(quotes->contains(QStringLiteral("tron")));
    const struct {
        const char* id;
        double price;
        std::optional<double> change;
    } read[] = {{"cardano", 0.41, std::nullopt}, {"doge", 0.1, -100}, {"pepe", 1e12, 10000},
                {"luna", 2, std::nullopt}, {"moon", 3, std::nullopt}};
    for (const auto& r : read)
        EXPECT_EQ(quotes->value(QLatin1String(r.id)), (CryptoQuote{r.price, r.change, QStringLiteral("usd"), kCoinNow})) << r.id;
    // A price beyond a double is never kept as infinite.
    const auto beyond = CryptoService::parse(R"({"dogecoin":{"usd":1e999},"bitcoin":{"usd":1}})", QStringLiteral("usd"), kCoinNow);
    // Either outcome is accepted: the JSON parser may refuse the number and with it the whole
    // answer, or the coin is left without a reading.
    EXPECT_TRUE(!beyond || !beyond->value(QStringLiteral("dogecoin")).isReading());
    EXPECT_FALSE(CryptoService::parse("<html>", QStringLiteral("usd"), kCoinNow));
    EXPECT_FALSE(CryptoService::parse("[]", QStringLiteral("usd"), kCoinNow));
}

// Each impossible answer, served for real, is no reading: the last good quote
// stays (its change with it), and a coin never read says "—", not "No connection".
TEST(CryptoService, AnImpossibleAnswerKeepsTheLastGoodQuote)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString prices = QStringLiteral("/api/v3/simple/price");
    const QString key = QStringLiteral("bitcoin|usd");
    server.serve(prices, QByteArray(R"({"bitcoin":{"usd":58000,"usd_24h_change":-1.5}})"));
    CryptoService service(server.origin());
    QDateTime at = kCoinNow;
    auto ask = [&] {
        // A price list is due again after 60 s, so each call moves the time on by just enough to
        // send a new request.
        at = at.addSecs(60);
        service.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), at);
        coinSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    ask();
    ASSERT_EQ(service.quote(key)->price, 58000);

    // Price and change are what the service should hold after the row, and the rows build on each
    // other. The first five leave 58000 and -1.5 in place; the bad changes then bring a new price
    // and clear the old change. Reordering the rows would alter what is expected.
    const struct {
        const char* name;
        QByteArray body;
        double price;
        std::optional<double> change;
    } cases[] = {
        {"a price of 0", R"({"bitcoin":{"usd":0,"usd_24h_change":3}})", 58000, -1.5},
        {"a negative price", R"({"bitcoin":{"usd":-58000}})", 58000, -1.5},
        {"a price above 1e12", R"({"bitcoin":{"usd":1.000001e12}})", 58000, -1.5},
        {"a price as text", R"({"bitcoin":{"usd":"57000"}})", 58000, -1.5},
        {"a price as an object", R"({"bitcoin":{"usd":{"v":1}}})", 58000, -1.5},
        {"a change below -100 %", R"({"bitcoin":{"usd":57000,"usd_24h_change":-100.01}})", 57000, std::nullopt},
        {"a change above +10,000 %", R"({"bitcoin":{"usd":56000,"usd_24h_change":10000.01}})", 56000, std::nullopt},
        {"a good answer again", R"({"bitcoin":{"usd":55000,"usd_24h_change":2}})", 55000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(prices, c.body);
        ask();
        ASSERT_TRUE(service.quote(key));
        EXPECT_EQ(service.quote(key)->price, c.price);
        EXPECT_EQ(service.quote(key)->change24h, c.change);
        EXPECT_FALSE(service.unreachable().contains(key));
    }

    // A second service holds no earlier quote, so nothing can hide how a first answer without a
    // reading is treated.
    CryptoService fresh(server.origin());
    server.serve(prices, QByteArray(R"({"bitcoin":{"usd":0}})"));
    fresh.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), kCoinNow);
    coinSpinUntil([&] { return fresh.inFlightCount() == 0; });
    EXPECT_FALSE(fresh.quote(key));
    EXPECT_FALSE(fresh.unreachable().contains(key)) << "answered: no reading, not offline";
    EXPECT_EQ(CryptoQuote::noReading(QStringLiteral("usd"), kCoinNow).formatted(CryptoQuote::noReading(QStringLiteral("usd"), kCoinNow).price),
              QStringLiteral("\u2014"));
}

// Hostile answers end in a clear state, and what is kept stays the size of what was asked.
TEST(CryptoService, HostileAnswersGiveAClearStateAndKeepOnlyWhatWasAsked)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString prices = QStringLiteral("/api/v3/simple/price");
    // The coin that was asked for comes last, after 10,000 others, so it is found only if the
    // whole answer is read.
    QByteArray manyCoins = "{";
    for (int i = 0; i < 10000; ++i)
        manyCoins += "\"c" + QByteArray::number(i) + "\":{\"usd\":1},";
    manyCoins += R"("bitcoin":{"usd":58000}})";
    QByteArray manyHistory = R"({"prices":[)";
    for (int i = 0; i < 10000; ++i)
        manyHistory += (i ? "," : "") + QByteArray("[1,") + QByteArray::number(i + 1) + "]";
    manyHistory += "]}";
    // `price` means a quote is held, `noReading` that none is held but the coin is not marked, and
    // `offline` that it is marked unreachable.
    enum class Shown { price, noReading, offline };
    // The row with a NUL inside passes its length of 23, as a plain C string would end at the NUL
    // after 18 bytes. A coin given as text counts as not named at all, hence offline, while a coin
    // object with an unusable price counts as answered.
    const struct {
        const char* name;
        QByteArray body;
        Shown shown;
    } cases[] = {
        {"10,000 coins", manyCoins, Shown::price},
        {"invalid UTF-8", QByteArray("{\"bitcoin\":{\"usd\":1,\"n\":\"\xff\xfe\"}}"), Shown::offline},
        {"NUL bytes", QByteArray("{\"bitcoin\":{\"usd\":\0 1}}", 23), Shown::offline},
        {"NUL bytes only", QByteArray(4096, '\0'), Shown::offline},
        {"a list at the top", R"([{"bitcoin":{"usd":1}}])", Shown::offline},
        {"a coin as text", R"({"bitcoin":"58000"})", Shown::offline},
        {"a price as a list", R"({"bitcoin":{"usd":[58000]}})", Shown::noReading},
        {"a price of null", R"({"bitcoin":{"usd":null}})", Shown::noReading},
    };
    const QString key = QStringLiteral("bitcoin|usd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(prices, c.body);
        // A new service for each row: no quote is carried over, and the same moment can be used
        // again without the last request holding the next one back.
        CryptoService service(server.origin());
        service.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), kCoinNow);
        coinSpinUntil([&] { return service.inFlightCount() == 0; });
        // Stops here if the wait ran out, since the checks below would otherwise judge a request
        // that is still running.
        ASSERT_EQ(service.inFlightCount(), 0);
        EXPECT_LE(service.quotes().size(), 1);
        EXPECT_EQ(service.quote(key).has_value(), c.shown == Shown::price);
        EXPECT_EQ(service.unreachable().contains(key), c.shown == Shown::offline);
    }
    const auto history = CryptoService::parseHistory(manyHistory, 56);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->size(), 56);
    // The last entry has to survive the thinning, as it is the latest price.
    EXPECT_EQ(history->last(), 10000);
}

TEST(CryptoService, HistoriesAreThinnedEvenlyKeepingBothEnds)
{
    // A single point makes no history; two are the least that is accepted.
    EXPECT_FALSE(CryptoService::parseHistory(coinHistory(1), 56));
    EXPECT_FALSE(CryptoService::parseHistory(R"({"prices":{}})", 56));
    EXPECT_EQ(CryptoService::parseHistory(coinHistory(2), 56)->size(), 2);
    EXPECT_EQ(CryptoService::parseHistory(coinHistory(56), 56)->size(), 56);
    // 166 points leave 165 steps to spread over the 55 gaps between 56 kept points, so every third
    // one stays: index 3 * i holds the price 3 * i + 1, from 1 up to 166.
    const auto thinned = *CryptoService::parseHistory(coinHistory(166), 56);
    ASSERT_EQ(thinned.size(), 56);
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(thinned[i], 3 * i + 1);
    // Bad entries (and impossible prices) are skipped; the rest still count.
    EXPECT_EQ(CryptoService::parseHistory(R"({"prices":[[1,5],[2,-1],[3,true],[4],[5,null],[6,0],[7,2e12],[8,7]]})", 56),
              (QVector<double>{5, 7}));
}

// apply() takes the quotes read, the ids asked for and the currency. An id that was asked for but
// has no quote is marked unreachable unless a price is already held, and a later quote clears the
// mark.
TEST(CryptoService, MergeMarksCoinsWithoutAPriceAndTheNewerQuoteWins)
{
    CryptoService service(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const QString btc = QStringLiteral("bitcoin|usd"), doge = QStringLiteral("dogecoin|usd");
    const CryptoQuote q{100, 1, QStringLiteral("usd"), kCoinNow};
    service.apply({{QStringLiteral("bitcoin"), q}}, {"bitcoin", "dogecoin"}, QStringLiteral("usd"));
    EXPECT_EQ(service.quote(btc), q);
    EXPECT_TRUE(service.unreachable().contains(doge));
    EXPECT_FALSE(service.unreachable().contains(btc));

    CryptoQuote older = q, same = q;
    older.price = 1;
    // Five seconds behind the held quote, while `same` keeps an equal time.
    older.updated = kCoinNow.addSecs(-5);
    same.price = 2;
    service.apply({{QStringLiteral("bitcoin"), older}, {QStringLiteral("dogecoin"), q}}, {"bitcoin", "dogecoin"}, QStringLiteral("usd"));
    EXPECT_EQ(service.quote(btc)->price, 100) << "an older quote never replaces a newer one";
    EXPECT_FALSE(service.unreachable().contains(doge));
    // With equal times the quote applied last wins: only a strictly older one is turned away.
    service.apply({{QStringLiteral("bitcoin"), same}}, {"bitcoin"}, QStringLiteral("usd"));
    EXPECT_EQ(service.quote(btc)->price, 2);
    service.apply({}, {"bitcoin"}, QStringLiteral("usd"));
    EXPECT_TRUE(service.quote(btc));
    EXPECT_FALSE(service.unreachable().contains(btc)) << "a held price is never marked";
}

TEST(CryptoService, AsksAListOnceAMinuteAndAHistoryEvery30Minutes)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString prices = QStringLiteral("/api/v3/simple/price"), chart = QStringLiteral("/api/v3/coins/bitcoin/market_chart");
    server.serve(prices, QByteArray(R"({"bitcoin":{"usd":58123.4,"usd_24h_change":-1.5}})"));
    server.serve(chart, QByteArray("nope"), 500);
    CryptoService service(server.origin());

    // Mixed case goes in here, and the request and the key below are both expected in lower case.
    service.refreshIfStale({"Bitcoin"}, QStringLiteral("USD"), kCoinNow);
    coinSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.targets().value(0), QStringLiteral("/api/v3/simple/price?ids=bitcoin&vs_currencies=usd&include_24hr_change=true"));
    EXPECT_EQ(service.quote(QStringLiteral("bitcoin|usd"))->price, 58123.4);
    service.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), kCoinNow.addSecs(59));
    EXPECT_EQ(service.inFlightCount(), 0);
    service.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), kCoinNow.addSecs(60));
    // The request counts as in flight as soon as the call returns, which is also why a count of 0
    // right after a call shows that nothing was sent.
    EXPECT_EQ(service.inFlightCount(), 1);
    coinSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(prices), 2);

    // A failed history may be asked again 300 s after it began, a good one after 1800 s.
    service.refreshHistoryIfStale(QStringLiteral("bitcoin"), QStringLiteral("usd"), kCoinNow);
    coinSpinUntil([&] { return service.inFlightCount() == 0; });
    service.refreshHistoryIfStale(QStringLiteral("bitcoin"), QStringLiteral("usd"), kCoinNow.addSecs(299));
    EXPECT_EQ(service.inFlightCount(), 0);
    // Replaces the failing answer before the retry; the 166 points it serves are held as 56.
    server.serve(chart, coinHistory(166));
    service.refreshHistoryIfStale(QStringLiteral("bitcoin"), QStringLiteral("usd"), kCoinNow.addSecs(300));
    coinSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(service.history(QStringLiteral("bitcoin|usd")).size(), 56);
    // The wait now runs from the retry at 300 s, not from the failed first request, so this is one
    // second too early.
    service.refreshHistoryIfStale(QStringLiteral("bitcoin"), QStringLiteral("usd"), kCoinNow.addSecs(300 + 1799));
    EXPECT_EQ(service.inFlightCount(), 0);
    ASSERT_EQ(server.count(chart), 2);
    EXPECT_EQ(server.targets().last(), QStringLiteral("/api/v3/coins/bitcoin/market_chart?vs_currency=usd&days=7"));

    // An id that is no path segment is never sent, and shows as unreachable.
    server.clearLog();
    service.refreshIfStale({"../../x"}, QStringLiteral("usd"), kCoinNow);
    service.refreshHistoryIfStale(QStringLiteral("../../x"), QStringLiteral("usd"), kCoinNow);
    // The currency is checked as well: a blank in it stops the request even though the id is
    // valid.
    service.refreshIfStale({"bitcoin"}, QStringLiteral("us d"), kCoinNow);
    EXPECT_EQ(service.inFlightCount(), 0);
    EXPECT_TRUE(server.targets().isEmpty());
    EXPECT_TRUE(service.unreachable().contains(QStringLiteral("../../x|usd")));

    // An answer above the cap fails while it arrives: the coin keeps its price.
    // Past the cap the host got out only what the connection holds in flight;
    // its own limit lies far beyond, so a client reading on fails the bound.
    const qint64 inFlight = test::LocalHttpServer::kernelInFlightBytes();
    test::LocalHttpServer::Answer endless;
    // Blanks are allowed before a JSON value, so the content gives no reason to stop and the size
    // has to end the transfer.
    endless.body = QByteArray(64 * 1024, ' ');
    endless.endless = true;
    endless.paceMs = 0;
    endless.endlessLimit = 4 * (WeatherFetch::SmallCap + inFlight);
    server.serve(prices, endless);
    // Well past the 60 s since the last request for this list, so a new one is sure to go out.
    service.refreshIfStale({"bitcoin"}, QStringLiteral("usd"), kCoinNow.addSecs(600));
    coinSpinUntil([&] { return service.inFlightCount() == 0; }, 10000);
    EXPECT_EQ(service.inFlightCount(), 0);
    EXPECT_LT(server.bodyBytesSent(), WeatherFetch::SmallCap + inFlight) << server.bodyBytesSent();
    EXPECT_EQ(service.quote(QStringLiteral("bitcoin|usd"))->price, 58123.4);
}
