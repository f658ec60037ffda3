#include "services/markets/StockService.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QDateTime kStockNow(QDate(2026, 3, 2), QTime(15, 0), QTimeZone::utc());

void stockSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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
    EXPECT_FALSE(StockService::normalised(QStringLiteral("   ")));
    EXPECT_EQ(StockService::normalised(QString(12, u'A')), QString(12, u'A'));
    EXPECT_FALSE(StockService::normalised(QString(13, u'A')));
    // Characters as a reader counts them: 12 accented letters of two code units each still pass.
    EXPECT_TRUE(StockService::normalised(QString(12, u'e').replace(u'e', QStringLiteral("e\u0301"))));

    const QUrl origin(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(StockService::address(origin, QStringLiteral("^GDAXI")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9/v8/finance/chart/%5EGDAXI?range=1d&interval=15m"));
    EXPECT_EQ(StockService::address(origin, QStringLiteral("A/B")).path(QUrl::FullyEncoded), QStringLiteral("/v8/finance/chart/A%2FB"));
    EXPECT_EQ(StockService::address(origin, QStringLiteral("../X")).path(QUrl::FullyEncoded), QStringLiteral("/v8/finance/chart/..%2FX"));
    EXPECT_TRUE(StockService::address(origin, QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(StockService::address(origin, QStringLiteral(".")).isEmpty());
}

TEST(StockService, ParseFillsGapsAndFallsBack)
{
    auto q = StockService::parse(stockChart(R"("regularMarketPrice":11,"chartPreviousClose":10,"symbol":"aapl","shortName":"Apple")",
                                            "null,10.5,null,11"),
                                 QStringLiteral("AAPL"), kStockNow);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->series, (QVector<double>{10.5, 10.5, 11}));
    EXPECT_EQ(q->symbol, QStringLiteral("aapl"));
    EXPECT_EQ(q->name, QStringLiteral("Apple"));
    EXPECT_EQ(q->currency, QStringLiteral("USD"));
    EXPECT_EQ(q->updated, kStockNow);

    q = StockService::parse(stockChart(R"("regularMarketPrice":5,"previousClose":4,"longName":"Long")"), QStringLiteral("X"), kStockNow);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->series.isEmpty());
    EXPECT_EQ(q->previousClose, 4);
    EXPECT_EQ(q->name, QStringLiteral("Long"));
    EXPECT_EQ(q->symbol, QStringLiteral("X"));
    q = StockService::parse(stockChart(R"("regularMarketPrice":5,"currency":"EUR")"), QStringLiteral("X"), kStockNow);
    EXPECT_EQ(q->previousClose, 5);
    EXPECT_EQ(q->currency, QStringLiteral("EUR"));
    EXPECT_EQ(q->name, QStringLiteral("X"));

    for (const QByteArray& body : {stockChart(R"("chartPreviousClose":4)"), stockChart(R"("regularMarketPrice":"5")"),
                                   QByteArray(R"({"chart":{"result":[]}})"), QByteArray(R"({"chart":{"result":null}})")})
        EXPECT_FALSE(StockService::parse(body, QStringLiteral("X"), kStockNow)) << body.constData();

    using O = StockService::Outcome;
    EXPECT_EQ(StockService::judge(200, false, "<html>portal</html>", QStringLiteral("X"), kStockNow).outcome, O::failed);
    EXPECT_EQ(StockService::judge(200, false, stockChart(R"("x":1)"), QStringLiteral("X"), kStockNow).outcome, O::unknown);
    EXPECT_EQ(StockService::judge(404, false, {}, QStringLiteral("X"), kStockNow).outcome, O::unknown);
    EXPECT_EQ(StockService::judge(500, false, {}, QStringLiteral("X"), kStockNow).outcome, O::failed);
    EXPECT_EQ(StockService::judge(200, true, {}, QStringLiteral("X"), kStockNow).outcome, O::failed);
}

TEST(StockService, FetchesOncePerMinuteAndKeepsAQuoteThroughLaterFailures)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v8/finance/chart/MSFT");
    server.serve(path, stockChart(R"("regularMarketPrice":412.37,"chartPreviousClose":408.10,"symbol":"MSFT")"));
    StockService service(server.origin());

    service.refreshIfStale(QStringLiteral(" msft\n"), kStockNow, false);
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow, true); // in flight: forced or not, no second
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(path), 1);
    ASSERT_TRUE(service.quote(QStringLiteral("msft")));
    EXPECT_EQ(service.quote(QStringLiteral("msft"))->price, 412.37);
    EXPECT_TRUE(server.requestHeaders().value(0).contains("User-Agent: Mozilla/5.0"));

    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(59), false);
    EXPECT_EQ(service.inFlightCount(), 0);
    // A 404 after a quote: unknown, the quote stays.
    server.serve(path, QByteArray("not found"), 404);
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(59), true);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(service.isUnknown(QStringLiteral("MSFT")));
    EXPECT_TRUE(service.quote(QStringLiteral("MSFT")));
    // A failure after a quote marks nothing unreachable, and tells no tile.
    int changed = 0;
    QObject::connect(&service, &StockService::changed, [&changed] { ++changed; });
    server.serve(path, QByteArray("oops"), 503);
    service.refreshIfStale(QStringLiteral("MSFT"), kStockNow.addSecs(120), false);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_FALSE(service.isUnreachable(QStringLiteral("MSFT")));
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
    service.refreshIfStale(QStringLiteral("nvda"), kStockNow.addSecs(60), false);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(QStringLiteral("/v8/finance/chart/NVDA")), 2);
    EXPECT_EQ(changed, 1);

    // No request for a blank, overlong or dot symbol.
    server.clearLog();
    for (const QString& s : {QStringLiteral(""), QStringLiteral("   "), QString(13, u'X'), QStringLiteral(".."), QStringLiteral(".")})
        service.refreshIfStale(s, kStockNow, true);
    stockSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(server.targets().isEmpty());
}
