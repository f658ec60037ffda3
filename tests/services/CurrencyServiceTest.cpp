/*
 * Checks how currency answers are read, held and retried. The parser tests hand CurrencyParser raw
 * bodies; the service tests point CurrencyService at a local HTTP server or a stubbed fetch, then
 * spin the event loop until inFlightCount() is 0 before they look at rates() and failed(). Three
 * outcomes run through them: usable rates, an answer with no possible rate, and a failure. Only a
 * failure marks a base as failed, and only while no rates are held for it.
 */
#include "services/markets/CurrencyService.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The fixed present of these tests. Against it a body dated 2026-03-02 is from today and one dated
// 2026-03-03 is from tomorrow, whatever the machine's own date.
const QDateTime kFxNow(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Replies arrive through the event loop, so a plain sleep would never see them. On timeout it
// returns without a failure; the caller's next checks have to notice that the condition was not
// met.
void fxSpinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The rates text is spliced in as raw JSON without its outer braces, so a caller can pass wrong
// types or odd keys. It must still be well formed if the test is about its content and not its
// syntax.
QByteArray fxAnswer(const char* base, const char* date, const char* rates)
{
    return QStringLiteral(R"({"base":"%1","date":"%2","rates":{%3}})").arg(base, date, rates).toUtf8();
}

// Builds the record a fetch would return, without going through the parser. The day is midnight
// UTC, the same form the parser gives, so days compare by date alone.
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

// The parser refuses in two ways, and the service depends on the difference. An answer of the
// wrong shape gives no record; an answer of the right shape without a usable rate gives a record
// with empty rates.
TEST(CurrencyParser, AcceptsOnlyTheExpectedBaseUsableRatesAndACanonicalDay)
{
    // The base matches without regard to case and comes out in upper case. JPY at 0 and GBP at -1
    // are dropped one by one, while EUR and CHF from the same answer stay.
    const auto good = CurrencyParser::parse(fxAnswer("usd", "2024-05-03", R"("EUR":0.93,"JPY":0,"GBP":-1,"CHF":0.9)"),
                                            QStringLiteral("USD"), kFxNow);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->base, QStringLiteral("USD"));
    EXPECT_EQ(good->rates, (QMap<QString, double>{{"EUR", 0.93}, {"CHF", 0.9}}));
    EXPECT_EQ(good->day, QDateTime(QDate(2024, 5, 3), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(good->fetched, kFxNow);

    // One fault is enough to refuse the whole answer. A rate given as text does so too, unlike a
    // rate of 0 or below, which costs just its own entry.
    const struct {
        QByteArray body;
        const char* why;
    } refused[] = {
        {fxAnswer("EUR", "2024-05-03", R"("CHF":0.9)"), "another base"},
        {fxAnswer("USD", "2024-5-3", R"("CHF":0.9)"), "a date that is not canonical"},
        {fxAnswer("USD", "2024-02-30", R"("CHF":0.9)"), "no such day"},
        {fxAnswer("USD", "2024-05-03", R"("CHF":"0.9")"), "a rate as text"},
        {R"({"base":"USD","rates":{"CHF":0.9}})", "no date"},
        {"<html>portal</html>", "not JSON"},
        {R"(["USD"])", "not an object"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(CurrencyParser::parse(c.body, QStringLiteral("USD"), kFxNow)) << c.why;

    // Answered, but no possible reading: a record without rates.
    const struct {
        QByteArray body;
        const char* why;
    } noReading[] = {
        {fxAnswer("USD", "2024-05-03", R"("CHF":0,"JPY":-2)"), "no rate above 0"},
        {fxAnswer("USD", "2024-05-03", R"("CHF":1.5e12,"JPY":1.0000001e12)"), "rates above 1e12"},
        {fxAnswer("USD", "2026-03-03", R"("CHF":0.9)"), "dated tomorrow"},
        {fxAnswer("USD", "2024-05-03", R"("chf":0.9,"C\u0000F":0.9,"SWISS FRANC":0.9)"), "keys that are no codes"},
    };
    // The record has to exist before its rates are read; an empty optional here would mean the
    // answer was taken for a failure.
    for (const auto& c : noReading) {
        const auto parsed = CurrencyParser::parse(c.body, QStringLiteral("USD"), kFxNow);
        ASSERT_TRUE(parsed) << c.why;
        EXPECT_TRUE(parsed->rates.isEmpty()) << c.why;
    }
    // Both limits are inclusive: the clock's own day is not the future, and exactly 1e12 passes
    // where 1.0000001e12 above does not.
    const auto today = CurrencyParser::parse(fxAnswer("USD", "2026-03-02", R"("CHF":1e12)"), QStringLiteral("USD"), kFxNow);
    ASSERT_TRUE(today);
    EXPECT_EQ(today->rates.value(QStringLiteral("CHF")), 1e12) << "today and 1e12 are still possible";
}

// Each impossible answer, served for real, is no reading: the last good rates
// stay; a base never read shows "—", not "No connection".
TEST(CurrencyService, AnImpossibleAnswerKeepsTheLastGoodRates)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v1/latest");
    server.serve(path, fxAnswer("EUR", "2026-03-02", R"("USD":1.1,"GBP":0.85)"));
    CurrencyService service(server.origin());
    // Pins the service to kFxNow, so that 2026-03-09 counts as a future date however late the test
    // is run.
    service.setClock([] { return kFxNow; });
    QDateTime at = kFxNow;
    // Each call moves an hour on because a key stays fresh for 3600 s. Without the step the later
    // calls would send no request, and the checks would compare rates left from the first.
    auto ask = [&] {
        at = at.addSecs(3600);
        service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, at);
        fxSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    ask();
    const QMap<QString, double> good{{"USD", 1.1}, {"GBP", 0.85}};
    ASSERT_EQ(service.rates(QStringLiteral("EUR"))->rates, good);

    // The cases share one service, so their order matters. The first two must leave the rates as
    // they were, the third keeps USD at 1.1 and takes GBP 0.86, and the last replaces both. An
    // empty body stands for the large answer built in the loop.
    const struct {
        const char* name;
        QByteArray body;
        QMap<QString, double> rates;
    } cases[] = {
        {"dated in the future", fxAnswer("EUR", "2026-03-09", R"("USD":1.3,"GBP":0.9)"), good},
        {"rates of 0 and below", fxAnswer("EUR", "2026-03-02", R"("USD":0,"GBP":-0.85)"), good},
        {"a rate above 1e12 among good ones", fxAnswer("EUR", "2026-03-02", R"("USD":2e12,"GBP":0.86)"), {{"USD", 1.1}, {"GBP", 0.86}}},
        {"10,000 rates, two of them asked for", QByteArray(), {{"USD", 1.2}, {"GBP", 0.87}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray body = c.body;
        if (body.isEmpty()) {
            QByteArray rates;
            // Each entry holds one colon, so counting colons counts entries. The index is written
            // as three letters in base 26: 0 is AAA, 26 is ABA, 676 is BAA. GBP comes up at 4097
            // and is skipped, so that the value appended below is the only one for that code.
            for (int i = 0; rates.count(':') < 10000; ++i) {
                const QByteArray code = QByteArray(1, char('A' + i / 676)) + char('A' + i / 26 % 26) + char('A' + i % 26);
                if (code != "GBP" && code != "USD")
                    rates += '"' + code + "\":1.5,";
            }
            // The body is about 100 KB and must still be accepted whole. The codes nobody asked
            // for must not end up in the held rates, which the exact map comparison below proves.
            body = fxAnswer("EUR", "2026-03-02", (rates + R"("USD":1.2,"GBP":0.87)").constData());
        }
        server.serve(path, body);
        ask();
        ASSERT_TRUE(service.rates(QStringLiteral("EUR")));
        EXPECT_EQ(service.rates(QStringLiteral("EUR"))->rates, c.rates);
        // The day must stay that of the good answer; a body dated 2026-03-09 may not move it.
        EXPECT_EQ(service.rates(QStringLiteral("EUR"))->day.date(), QDate(2026, 3, 2));
        EXPECT_TRUE(service.failed().isEmpty());
    }

    // A second service starts with nothing held, so the future-dated answer leaves it without a
    // record, and still not marked as failed.
    CurrencyService fresh(server.origin());
    fresh.setClock([] { return kFxNow; });
    server.serve(path, fxAnswer("EUR", "2027-01-01", R"("USD":1.1)"));
    fresh.refreshIfStale(QStringLiteral("EUR"), {"USD"}, kFxNow);
    fxSpinUntil([&] { return fresh.inFlightCount() == 0; });
    EXPECT_FALSE(fresh.rates(QStringLiteral("EUR")));
    EXPECT_FALSE(fresh.failed().contains(QStringLiteral("EUR"))) << "answered: no reading, not offline";
}

// Hostile answers end in a clear state without a rate.
TEST(CurrencyService, HostileAnswersGiveAClearState)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString path = QStringLiteral("/v1/latest");
    // The flag separates the parser's two refusals as the service shows them. The base with an
    // escaped NUL decodes to a longer string than EUR and must not be taken for it.
    const struct {
        const char* name;
        QByteArray body;
        bool failed; // else no reading
    } cases[] = {
        {"invalid UTF-8", QByteArray("{\"base\":\"EUR\",\"date\":\"2026-03-02\",\"rates\":{\"US\xff\":1.1}}"), true},
        {"NUL bytes", QByteArray(1024, '\0'), true},
        {"a NUL inside the base", fxAnswer("EU\\u0000R", "2026-03-02", R"("USD":1.1)"), true},
        {"a date as a number", R"({"base":"EUR","date":20260302,"rates":{"USD":1.1}})", true},
        {"rates as a list", R"({"base":"EUR","date":"2026-03-02","rates":[1.1]})", true},
        {"a rate as an object", fxAnswer("EUR", "2026-03-02", R"("USD":{"v":1.1})"), true},
        {"a rate of null", fxAnswer("EUR", "2026-03-02", R"("USD":null)"), true},
        {"the right shape, nothing possible", fxAnswer("EUR", "2026-03-02", R"("USD":-1)"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(path, c.body);
        // A new service for each case, so that neither a failure mark nor a fresh key carries over
        // from the case before.
        CurrencyService service(server.origin());
        service.setClock([] { return kFxNow; });
        service.refreshIfStale(QStringLiteral("EUR"), {"USD"}, kFxNow);
        fxSpinUntil([&] { return service.inFlightCount() == 0; });
        // The spin may have ended by timeout. A request still open has neither rates nor a failure
        // mark and would pass for the last case.
        ASSERT_EQ(service.inFlightCount(), 0);
        EXPECT_FALSE(service.rates(QStringLiteral("EUR")));
        EXPECT_EQ(service.failed().contains(QStringLiteral("EUR")), c.failed);
    }
}

// The size without the sign picks the decimals: none from 1000, two from 100, four from 0.01 and
// six below. The choice is made before rounding, so 999.999 gets two decimals and reads 1,000.00,
// not 1,000.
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
    // Symbols become upper case, and the base and empty entries go, but duplicates stay: usd given
    // twice gives USD twice.
    EXPECT_EQ(CurrencyService::normalised(QStringLiteral("eur"), {"jpy", "usd", "EUR", "", "usd"}),
              QStringList({"JPY", "USD", "USD"}));
    EXPECT_EQ(CurrencyService::requestKey(QStringLiteral("usd"), {"EUR", "JPY"}), QStringLiteral("USD|EUR,JPY"));
    const QUrl url = CurrencyService::address(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("eur"), {"JPY", "USD"});
    EXPECT_EQ(url.path(), QStringLiteral("/v1/latest"));
    // Compared in decoded form; on the wire the comma travels as %2C, as the recorded target in
    // the next test shows.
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
    // An empty base sends nothing even though there is a symbol to ask for.
    service.refreshIfStale(QString(), {"USD"}, kFxNow);
    EXPECT_EQ(service.inFlightCount(), 0);

    service.refreshIfStale(QStringLiteral("eur"), {"usd", "gbp"}, kFxNow);
    // Symbols are sorted into the key, so both calls mean EUR|GBP,USD. The last argument skips the
    // freshness check but not the one for a request already in flight, hence a count of 1.
    service.refreshIfStale(QStringLiteral("EUR"), {"GBP", "USD"}, kFxNow, true); // same key in flight
    fxSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_EQ(server.count(path), 1);
    EXPECT_EQ(server.targets().value(0), QStringLiteral("/v1/latest?base=EUR&symbols=GBP%2CUSD"));
    ASSERT_TRUE(service.rates(QStringLiteral("EUR")));
    EXPECT_DOUBLE_EQ(service.rates(QStringLiteral("eur"))->rates.value(QStringLiteral("USD")), 1.1021);

    // The last second in which the key is fresh; at 3600 s below it is asked again.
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
    // Traced from the first fetch at 0: the failure at 3600 puts the mark at 180. At 3779 its age
    // is 3599, still fresh; at 3780 it is 3600 and the request goes out.
    service.refreshIfStale(QStringLiteral("EUR"), {"USD", "GBP"}, kFxNow.addSecs(3600 + 180));
    EXPECT_EQ(service.inFlightCount(), 1);
    // The retry has to finish before the next step changes what the server answers.
    fxSpinUntil([&] { return service.inFlightCount() == 0; });

    // A failed first request for a base marks it; an answer of 300 KB is cut off and fails too.
    server.serve(path, fxAnswer("EUR", "2026-03-02", (QByteArray(R"("USD":1.1,"X":")") + QByteArray(300 * 1024, 'x') + '"').constData()));
    // GBP as a base is a new key, so it is asked at once although the time is back at kFxNow. It
    // holds no rates, so its failure leaves a mark.
    service.refreshIfStale(QStringLiteral("GBP"), {"USD"}, kFxNow);
    fxSpinUntil([&] { return service.inFlightCount() == 0; });
    EXPECT_TRUE(service.failed().contains(QStringLiteral("GBP")));
}

TEST(CurrencyService, AnswersOfOneDayMergeAndAnOlderDayIsKeptOut)
{
    CurrencyService service(QUrl(QStringLiteral("http://127.0.0.1:9")));
    std::optional<ReferenceRates> next;
    // Stands in for the network. It reads next when it runs, so each ask sets the answer of the
    // fetch it starts.
    service.setFetch([&next](QString, QStringList) -> QCoro::Task<std::optional<ReferenceRates>> { co_return next; });
    auto ask = [&](std::optional<ReferenceRates> answer, const QStringList& symbols) {
        next = std::move(answer);
        // Every call uses the same time, so the request must be forced; otherwise a repeated key
        // would still be fresh and the answer never read.
        service.refreshIfStale(QStringLiteral("EUR"), symbols, kFxNow, true);
        fxSpinUntil([&] { return service.inFlightCount() == 0; });
    };
    // Readers are told of what changed only.
    int changed = 0;
    QObject::connect(&service, &CurrencyService::changed, [&changed] { ++changed; });
    ask(fxRates("2024-05-03", {{"USD", 1.1}, {"GBP", 0.85}}), {"USD", "GBP"});
    // Same day, so the answers merge: USD goes from 1.1 to 1.2, JPY is added and GBP stays though
    // this answer lacks it.
    ask(fxRates("2024-05-03", {{"USD", 1.2}, {"JPY", 160}}), {"USD", "JPY"});
    EXPECT_EQ(service.rates(QStringLiteral("EUR"))->rates, (QMap<QString, double>{{"USD", 1.2}, {"GBP", 0.85}, {"JPY", 160}}));
    EXPECT_EQ(changed, 2);
    ask(fxRates("2024-05-02", {{"USD", 9}}), {"USD"});
    EXPECT_DOUBLE_EQ(service.rates(QStringLiteral("EUR"))->rates.value(QStringLiteral("USD")), 1.2);
    EXPECT_EQ(changed, 2) << "an older day kept out";
    // A newer day replaces the whole set. USD, GBP and JPY disappear, since rates of two days must
    // not stand side by side.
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
    // The first failure adds GBP to failed() and signals once; the second finds it there already
    // and stays silent.
    askGbp();
    EXPECT_TRUE(service.failed().contains(QStringLiteral("GBP")));
    EXPECT_EQ(changed, 4);
    askGbp();
    EXPECT_EQ(changed, 4);
}
