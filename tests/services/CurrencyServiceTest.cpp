#include "services/markets/CurrencyService.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QDateTime kFxNow(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

void fxSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QByteArray fxAnswer(const char* base, const char* date, const char* rates)
{
    return QStringLiteral(R"({"base":"%1","date":"%2","rates":{%3}})").arg(base, date, rates).toUtf8();
}

ReferenceRates fxRates(const char* date, std::initializer_list<std::pair<const char*, double>> rates)
{
    ReferenceRates r;
    r.base = QStringLiteral("EUR");
    for (const auto& [k, v] : rates)
        r.rates.insert(QString::fromLatin1(k), v);
    r.day = QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QTime(0, 0), QTimeZone::utc());
    r.fetched = kFxNow;
    return r;
}

} // namespace

TEST(CurrencyParser, AcceptsOnlyTheExpectedBaseUsableRatesAndACanonicalDay)
{
    const auto good = CurrencyParser::parse(fxAnswer("usd", "2024-05-03", R"("EUR":0.93,"JPY":0,"GBP":-1,"CHF":0.9)"),
                                            QStringLiteral("USD"), kFxNow);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->base, QStringLiteral("USD"));
    EXPECT_EQ(good->rates, (QMap<QString, double>{{"EUR", 0.93}, {"CHF", 0.9}}));
    EXPECT_EQ(good->day, QDateTime(QDate(2024, 5, 3), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(good->fetched, kFxNow);

    const struct {
        QByteArray body;
        const char* why;
    } refused[] = {
        {fxAnswer("EUR", "2024-05-03", R"("CHF":0.9)"), "another base"},
        {fxAnswer("USD", "2024-5-3", R"("CHF":0.9)"), "a date that is not canonical"},
        {fxAnswer("USD", "2024-02-30", R"("CHF":0.9)"), "no such day"},
        {fxAnswer("USD", "2024-05-03", R"("CHF":0,"JPY":-2)"), "no usable rate"},
        {fxAnswer("USD", "2024-05-03", R"("CHF":"0.9")"), "a rate as text"},
        {R"({"base":"USD","rates":{"CHF":0.9}})", "no date"},
        {"<html>portal</html>", "not JSON"},
        {R"(["USD"])", "not an object"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(CurrencyParser::parse(c.body, QStringLiteral("USD"), kFxNow)) << c.why;
}

TEST(CurrencyParser, FormatsByMagnitude)
{
    const struct {
        double rate;
        const char* text;
    } cases[] = {{1234.6, "1,235"},   {1000, "1,000"},      {999.999, "1,000.00"}, {100, "100.00"},     {99.5, "99.5000"},
                 {0.01, "0.0100"},    {0.00999, "0.009990"}, {0.009, "0.009000"},   {-0.5, "-0.5000"},   {-1500, "-1,500"},
                 {172.41, "172.41"},  {0.00006, "0.000060"}, {1, "1.0000"}};
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyParser::format(c.rate), QString::fromUtf8(c.text)) << c.rate;
}

TEST(CurrencyService, KeysAndQueriesNormaliseTheSymbols)
{
    EXPECT_EQ(CurrencyService::normalised(QStringLiteral("eur"), {"jpy", "usd", "EUR", "", "usd"}),
              QStringList({"JPY", "USD", "USD"}));
    EXPECT_EQ(CurrencyService::requestKey(QStringLiteral("usd"), {"EUR", "JPY"}), QStringLiteral("USD|EUR,JPY"));
    const QUrl url = CurrencyService::address(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("eur"), {"JPY", "USD"});
    EXPECT_EQ(url.path(), QStringLiteral("/v1/latest"));
    EXPECT_EQ(url.query(QUrl::FullyDecoded), QStringLiteral("base=EUR&symbols=JPY,USD"));
}

TEST(CurrencyService, FetchesAKeyOncePerHourAndRetriesAFailure180sLater)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/latest"), fxAnswer("EUR", "2026-03-02", R"("USD":1.1021,"GBP":0.8450)"));
    CurrencyService service(server.origin());
    const QString path = QStringLiteral("/v1/latest");

    // Nothing to ask for: only the base itself, or nothing.
    service.refreshIfStale(QStringLiteral("eur"), {"eur", "EUR", ""}, kFxNow);
    service.refreshIfStale(QString(), {"USD"}, kFxNow);
    EXPECT_EQ(service.inFlightCount(), 0);

    service.refreshIfStale(QStringLiteral("eur"), {"usd", "gbp"}, kFxNow);
    service.refreshIfStale(QStringLiteral("EUR"), {"GBP", "USD"}, kFxNow, true); // same key in flight
    fxSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(path), 1);
    EXPECT_EQ(server.targets().value(0), QStringLiteral("/v1/latest?base=EUR&symbols=GBP%2CUSD"));
    ASSERT_TRUE(service.rates(QStringLiteral("EUR")));
    EXPECT_DOUBLE_EQ(service.rates(QStringLiteral("eur"))->rates.value(QStringLiteral("USD")), 1.1021);

    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(3599));
    EXPECT_EQ(service.inFlightCount(), 0);
    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(-10)); // a clock set back is still fresh
    EXPECT_EQ(service.inFlightCount(), 0);

    // A failure while rates are held keeps them and marks nothing.
    server.serve(path, QByteArray("oops"), 503);
    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(3600));
    fxSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(path), 2);
    EXPECT_TRUE(service.failed().isEmpty());
    EXPECT_TRUE(service.rates(QStringLiteral("EUR")));
    // The mark moved to now − 3420 s: fresh for 180 s.
    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(3600 + 179));
    EXPECT_EQ(service.inFlightCount(), 0);
    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(3600 + 180));
    EXPECT_EQ(service.inFlightCount(), 1);
    fxSpinUntil([&] { return service.inFlightCount() == 0; });

    // A failed first request for a base marks it; an answer of 300 KB is cut off and fails too.
    server.serve(path, fxAnswer("EUR", "2026-03-02", (QByteArray(R"("USD":1.1,"X":")") + QByteArray(300 * 1024, 'x') + '"').constData()));
    service.refreshIfStale(QStringLiteral("GBP"), {"USD"}, kFxNow);
    fxSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(service.failed().contains(QStringLiteral("GBP")));
}

TEST(CurrencyService, AnswersOfOneDayMergeAndAnOlderDayIsKeptOut)
{
    CurrencyService service(QUrl(QStringLiteral("http://127.0.0.1:9")));
    std::optional<ReferenceRates> next;
    service.setFetch([&next](QString, QStringList) -> QCoro::Task<std::optional<ReferenceRates>> { co_return next; });
    auto ask = [&](std::optional<ReferenceRates> answer, const QStringList& symbols) {
        next = std::move(answer);
        service.refreshIfStale(QStringLiteral("EUR"), symbols, kFxNow, true);
        fxSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    // Readers are told of what changed only.
    int changed = 0;
    QObject::connect(&service, &CurrencyService::changed, [&changed] { ++changed; });
    ask(fxRates("2024-05-03", {{"USD", 1.1}, {"GBP", 0.85}}), {"USD", "GBP"});
    ask(fxRates("2024-05-03", {{"USD", 1.2}, {"JPY", 160}}), {"USD", "JPY"});
    EXPECT_EQ(service.rates(QStringLiteral("EUR"))->rates, (QMap<QString, double>{{"USD", 1.2}, {"GBP", 0.85}, {"JPY", 160}}));
    EXPECT_EQ(changed, 2);
    ask(fxRates("2024-05-02", {{"USD", 9}}), {"USD"});
    EXPECT_DOUBLE_EQ(service.rates(QStringLiteral("EUR"))->rates.value(QStringLiteral("USD")), 1.2);
    EXPECT_EQ(changed, 2) << "an older day kept out";
    ask(fxRates("2024-05-06", {{"CHF", 0.93}}), {"CHF"});
    EXPECT_EQ(service.rates(QStringLiteral("EUR"))->rates, (QMap<QString, double>{{"CHF", 0.93}}));
    ask(fxRates("2024-05-06", {{"CHF", 0.93}}), {"CHF"});
    EXPECT_EQ(changed, 3) << "the same rates again";
    ask(std::nullopt, {"CHF"});
    EXPECT_TRUE(service.failed().isEmpty());
    EXPECT_TRUE(service.rates(QStringLiteral("EUR")));
    EXPECT_EQ(changed, 3) << "a failure beside held rates";

    // A base that never loaded is told of its first failure only.
    auto askGbp = [&] {
        next.reset();
        service.refreshIfStale(QStringLiteral("GBP"), {"USD"}, kFxNow, true);
        fxSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    askGbp();
    EXPECT_TRUE(service.failed().contains(QStringLiteral("GBP")));
    EXPECT_EQ(changed, 4);
    askGbp();
    EXPECT_EQ(changed, 4);
}
