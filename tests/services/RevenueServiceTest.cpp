/*
 * Tests reading provider answers, building a report and sending requests, one layer at a time. The
 * sales, customer and balance tests feed a Script of prepared answers to the service and look at
 * the queries it asked. The report tests use the same Script for all endpoints plus a cache, so
 * the order in which answers are queued must match the order in which the report asks. The
 * transport tests send real HTTP requests to a local server, which is reached by overriding each
 * provider's host preference. Coroutines are run to their end with QCoro::waitFor, which keeps the
 * event loop turning.
 */
#include "services/revenue/RevenueService.h"

#include "services/network/BoundedReader.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QCoro/QCoroTask>
#include <QTimer>
#include <gtest/gtest.h>

#include "RevenueTestSupport.h"

using namespace qv;
using namespace qv::revenuetest;
using K = RevenueError::Kind;

namespace revenuesvc {

// A fatal assertion cannot be used in a function that returns a value, so an empty recording marks
// the test as failed and the test still goes on.
QByteArray recorded(const char* name)
{
    const QByteArray body = test::recordedAnswer(QStringLiteral(QV_SERVICES_ANSWERS "/revenue"), QString::fromLatin1(name));
    EXPECT_FALSE(body.isEmpty()) << name;
    return body;
}

// Provider answers in order, one a request, and the queries asked.
struct Script {
    QList<RevenueOutcome<QByteArray>> answers;
    QList<RevenueQuery> asked;
    QList<RevenueEndpoint> endpoints;

    void add(const QByteArray& body) { answers << RevenueOutcome<QByteArray>::ok(body); }
    void fail(RevenueError e) { answers << RevenueOutcome<QByteArray>::fail(e); }
    // The request is noted before it is answered, so one beyond the script still appears in asked
    // and endpoints. It gets an unavailable error, which keeps an unplanned read from crashing on
    // an empty list.
    RevenueOutcome<QByteArray> next(RevenueEndpoint e, const RevenueQuery& q)
    {
        asked << q;
        endpoints << e;
        return answers.isEmpty() ? RevenueOutcome<QByteArray>::fail(RevenueError::of(K::unavailable)) : answers.takeFirst();
    }
    // For reads that stay on one endpoint, which is fixed here. The coroutine reaches this and e
    // through the lambda object, so both the callback and the Script must live until its task has
    // ended.
    RevenueService::PageFetch pages(RevenueEndpoint e = RevenueEndpoint::sales)
    {
        return [this, e](RevenueQuery q) -> QCoro::Task<RevenueOutcome<QByteArray>> { co_return next(e, q); };
    }
    // The caller names the endpoint, so a single queue serves a whole report, whatever mixture of
    // sales, customers and balance it asks for.
    RevenueFetch any()
    {
        return [this](RevenueEndpoint e, RevenueQuery q) -> QCoro::Task<RevenueOutcome<QByteArray>> { co_return next(e, q); };
    }
};

// The result has one window more than there are cuts, oldest first. Without cuts everything from
// since onwards falls into a single window.
RevenueOutcome<QList<RevenueWindow>> fold(RevenueProvider p, Script& s, const char* since, QList<QDateTime> cuts = {}, int pages = 60,
                                          std::optional<QDateTime> until = std::nullopt)
{
    return QCoro::waitFor(RevenueService::sales(p, utc(since), until, cuts, pages, s.pages(), nullptr));
}

// The charges are JSON objects already joined by commas, and an empty string gives an empty page.
// Both markers are filled in one pass, so text inside the charges is never taken for a marker.
QByteArray stripePage(const QString& charges, bool more)
{
    return QStringLiteral(R"({"has_more":%1,"data":[%2]})").arg(more ? "true" : "false", charges).toUtf8();
}

// The defaults describe a charge that counts in full: paid, captured, live and undisputed. Amounts
// are in minor units, so 1000 is 10.00 USD, and created is in Unix seconds. Some tests alter this
// text afterwards to break a single member.
QString charge(const char* id, qint64 created, qint64 captured = 1000, const char* currency = "usd", qint64 refunded = 0)
{
    return QStringLiteral(R"({"id":"%1","currency":"%2","amount_captured":%3,"amount_refunded":%4,"paid":true,"captured":true,"livemode":true,"disputed":false,"created":%5})")
        .arg(id, currency)
        .arg(captured)
        .arg(refunded)
        .arg(created);
}

} // namespace revenuesvc

using namespace revenuesvc;

TEST(RevenueSales, StripePagesByCursorAndCountsEachChargeOnce)
{
    Script s;
    s.add(recorded("stripe-charges-1.json"));
    s.add(recorded("stripe-charges-2.json"));
    const auto got = fold(RevenueProvider::stripe, s, "2025-12-01T00:00:00Z");
    ASSERT_TRUE(got);
    ASSERT_EQ(s.asked.size(), 2);
    // Stripe takes the lower bound as Unix seconds under a bracketed key, and the first request
    // carries no cursor.
    EXPECT_EQ(s.asked[0].value("created[gte]"), QString::number(utc("2025-12-01T00:00:00Z").toSecsSinceEpoch()));
    EXPECT_EQ(s.asked[0].value("limit"), QStringLiteral("100"));
    EXPECT_FALSE(s.asked[0].contains("starting_after"));
    EXPECT_EQ(s.asked[1].value("starting_after"), QStringLiteral("ch_t")) << "the cursor is the page's last charge, counted or not";
    const RevenueWindow& w = got.value->first();
    EXPECT_TRUE(w.complete);
    // ch_2 came on both pages; the test-mode charge is left out; the disputed one adds only gross and a payment.
    EXPECT_EQ(w.byCurrency.value("EUR"), (RevenueSlice{dec("69"), dec("84"), 3, 2}));
    EXPECT_EQ(w.byCurrency.value("JPY"), (RevenueSlice{dec("1500"), dec("1500"), 1, 1}));
}

TEST(RevenueSales, CutsOpenWindowsAndThePageLimitMarksThemIncomplete)
{
    const qint64 march5 = utc("2026-03-05T00:00:00Z").toSecsSinceEpoch();
    const qint64 march10 = utc("2026-03-10T00:00:00Z").toSecsSinceEpoch();
    {
        Script s;
        s.add(stripePage(charge("a", march10, 700) + "," + charge("b", march5, 300), false));
        // The cuts are given out of order on purpose. Sorted, they make four windows, opening on 1
        // February and on 1, 10 and 20 March, so the charge of 5 March belongs in the second and
        // that of 10 March in the third.
        const auto got = fold(RevenueProvider::stripe, s, "2026-02-01T00:00:00Z",
                              {utc("2026-03-10T00:00:00Z"), utc("2026-03-01T00:00:00Z"), utc("2026-03-20T00:00:00Z")});
        ASSERT_TRUE(got);
        ASSERT_EQ(got.value->size(), 4);
        EXPECT_TRUE(got.value->at(0).byCurrency.isEmpty());
        EXPECT_EQ(got.value->at(1).byCurrency.value("USD").net, dec("3")) << "5 March lies in the window opened on 1 March";
        EXPECT_EQ(got.value->at(2).byCurrency.value("USD").net, dec("7")) << "a charge exactly at a cut opens its window";
    }
    {
        Script s;
        s.add(stripePage(charge("a", march10) + "," + charge("b", march5), true));
        // One page is allowed and more are announced. Charges arrive newest first and the oldest
        // one read is from 5 March, so everything from 10 March on has been seen, while the window
        // from 1 March may lack some.
        const auto got = fold(RevenueProvider::stripe, s, "2026-03-01T00:00:00Z", {utc("2026-03-10T00:00:00Z")}, 1);
        ASSERT_TRUE(got);
        EXPECT_EQ(s.asked.size(), 1);
        EXPECT_FALSE(got.value->at(0).complete) << "records between 1 and 5 March may be unread";
        EXPECT_TRUE(got.value->at(1).complete);
    }
    {
        Script s;
        s.add(stripePage(R"({"id":"x","currency":"usd","amount_captured":1,"amount_refunded":0,"paid":true,"captured":true,"livemode":true,"disputed":false})", true));
        // Even with a limit of 0 the first page is read, as the counted charge below shows. With
        // no created member it cannot tell how far back the reading got, so neither window may
        // claim to be complete.
        const auto got = fold(RevenueProvider::stripe, s, "2026-03-01T00:00:00Z", {utc("2026-03-10T00:00:00Z")}, 0);
        ASSERT_TRUE(got);
        EXPECT_FALSE(got.value->at(0).complete);
        EXPECT_FALSE(got.value->at(1).complete) << "without a date the oldest record is unknown";
        EXPECT_EQ(got.value->at(1).byCurrency.value("USD").payments, 1) << "an undated charge lands in the last window";
    }
}

TEST(RevenueSales, LemonPolarAndGumroadRecordedAnswers)
{
    {
        Script s;
        s.add(recorded("lemon-orders-1.json"));
        s.add(recorded("lemon-orders-2.json"));
        // The cut separates the orders before 17 December from the later ones, so each window can
        // be checked against its own share of the two pages.
        const auto got = fold(RevenueProvider::lemon, s, "2026-12-01T00:00:00Z", {utc("2026-12-17T00:00:00Z")}, 20);
        ASSERT_TRUE(got);
        // Lemon Squeezy is paged by number and not by cursor, so the second request simply asks
        // for page 2.
        EXPECT_EQ(s.asked[1].value("page[number]"), QStringLiteral("2"));
        EXPECT_EQ(s.asked[1].value("page[size]"), QStringLiteral("50"));
        // The order without test_mode is skipped; the refunded one adds gross and a payment only.
        EXPECT_EQ(got.value->at(0).byCurrency.value("USD"), (RevenueSlice{dec("0"), dec("50"), 1, 0}));
        EXPECT_EQ(got.value->at(1).byCurrency.value("USD"), (RevenueSlice{dec("40"), dec("50"), 2, 2}));
    }
    {
        Script s;
        s.add(recorded("polar-orders.json"));
        // An upper bound is passed here, and both ends of the range must reach the query as UTC
        // text. Sorting newest first is asked for explicitly.
        const auto got = fold(RevenueProvider::polar, s, "2026-12-01T00:00:00Z", {}, 60, utc("2026-12-19T00:00:00Z"));
        ASSERT_TRUE(got);
        EXPECT_EQ(s.asked[0].value("created_after"), QStringLiteral("2026-12-01T00:00:00Z"));
        EXPECT_EQ(s.asked[0].value("created_before"), QStringLiteral("2026-12-19T00:00:00Z"));
        EXPECT_EQ(s.asked[0].value("sorting"), QStringLiteral("-created_at"));
        EXPECT_EQ(got.value->first().byCurrency.value("USD"), (RevenueSlice{dec("18"), dec("20"), 2, 2})) << "an unpaid order is left out";
    }
    {
        Script s;
        s.add(recorded("gumroad-summary.json"));
        // The summary request has no parameters and brings one total, which cannot be divided at
        // the cuts. It goes whole into the last window, as net only: gross and payments stay at
        // zero.
        const auto got = fold(RevenueProvider::gumroad, s, "2026-11-20T00:00:00Z", {utc("2026-12-01T00:00:00Z"), utc("2026-12-10T00:00:00Z")});
        ASSERT_TRUE(got);
        ASSERT_EQ(got.value->size(), 3);
        EXPECT_TRUE(s.asked[0].isEmpty());
        EXPECT_TRUE(got.value->at(0).byCurrency.isEmpty());
        EXPECT_EQ(got.value->at(2).byCurrency.value("EUR"), (RevenueSlice{dec("1248.50"), dec("0"), 0, 1}));
    }
}

TEST(RevenueSales, UnreadableOrContradictoryAnswersShowNothing)
{
    // In Unix seconds this is 1772668800, which does not contain 1000. The replacements below
    // therefore change the captured amount and nothing else.
    const qint64 t = utc("2026-03-05T00:00:00Z").toSecsSinceEpoch();
    struct Case {
        const char* what;
        RevenueProvider provider;
        // Most rows need one page. The repeated cursor needs two, because only the second page
        // shows that the cursor has not moved and that reading on would never end.
        QList<QByteArray> pages;
    };
    // Stops right after the attributes key. Each row that uses it adds the attributes object and
    // then closes the order, the list and the document.
    const QByteArray lemonHead = R"({"meta":{"page":{"current_page":1,"last_page":1}},"data":[{"id":"1","attributes":)";
    const Case cases[] = {
        {"bad JSON", RevenueProvider::stripe, {"{\"has_more\":"}},
        {"a float for an integer", RevenueProvider::stripe, {stripePage(charge("a", t).replace("1000", "1000.5"), false)}},
        {"an integer past 64 bits", RevenueProvider::stripe, {stripePage(charge("a", t).replace("1000", "18446744073709551616"), false)}},
        {"a negative amount", RevenueProvider::stripe, {stripePage(charge("a", t, -5), false)}},
        {"currency XYZ", RevenueProvider::stripe, {stripePage(charge("a", t, 5, "xyz"), false)}},
        {"a text for a boolean", RevenueProvider::stripe, {stripePage(charge("a", t).replace("\"paid\":true", "\"paid\":\"yes\""), false)}},
        {"no disputed member", RevenueProvider::stripe, {stripePage(charge("a", t).replace(",\"disputed\":false", ""), false)}},
        {"a repeated cursor", RevenueProvider::stripe, {stripePage(charge("a", t), true), stripePage(charge("a", t), true)}},
        {"an empty page with more", RevenueProvider::stripe, {stripePage(QString(), true)}},
        {"a Lemon Squeezy page number mismatch", RevenueProvider::lemon,
         {R"({"meta":{"page":{"current_page":2,"last_page":2}},"data":[]})"}},
        {"a date without a zone", RevenueProvider::lemon,
         {lemonHead + R"({"created_at":"2026-12-18T10:00:00","currency":"USD","total":1,"status":"paid","test_mode":false}}]})"}},
        {"a partial refund without its amount", RevenueProvider::lemon,
         {lemonHead + R"({"created_at":"2026-12-18T10:00:00Z","currency":"USD","total":1,"status":"partial_refund","test_mode":false}}]})"}},
        {"an id as a number", RevenueProvider::lemon,
         {R"({"meta":{"page":{"current_page":1,"last_page":1}},"data":[{"id":1,"attributes":{"created_at":"2026-12-18T10:00:00Z","currency":"USD","total":1,"status":"paid","test_mode":false}}]})"}},
        {"no paid member in Polar", RevenueProvider::polar,
         {R"({"items":[{"id":"p","created_at":"2026-12-18T10:00:00Z","currency":"usd","total_amount":1,"refunded_amount":0,"status":"paid"}],"pagination":{"max_page":1}})"}},
        {"an unsuccessful summary", RevenueProvider::gumroad, {R"({"success":false,"net_cents":1,"currency":"usd"})"}},
        {"a text for an optional flag", RevenueProvider::lemon,
         {lemonHead + R"({"created_at":"2026-12-18T10:00:00Z","currency":"USD","total":1,"status":"paid","test_mode":"no"}}]})"}},
        {"a list that is an object", RevenueProvider::stripe, {("{\"data\":{\"a\":" + charge("a", t) + "},\"has_more\":false}").toUtf8()}},
    };
    for (const Case& c : cases) {
        Script s;
        for (const QByteArray& page : c.pages)
            s.add(page);
        const auto got = fold(c.provider, s, "2026-01-01T00:00:00Z");
        // No partial figures may come back, not even when an earlier page was read without
        // trouble, as in the row with the repeated cursor.
        EXPECT_FALSE(got.value) << c.what;
        ASSERT_TRUE(got.error) << c.what;
        EXPECT_EQ(got.error->kind, K::invalidResponse) << c.what;
    }
}

TEST(RevenueSales, CustomersAndBalance)
{
    Script s;
    s.add(recorded("stripe-customers.json"));
    // The arguments after the start are an open end and a limit of 20 pages. The count comes with
    // a flag that says whether the whole list was read.
    const auto count = QCoro::waitFor(RevenueService::customers(utc("2026-12-01T00:00:00Z"), std::nullopt, 20, s.pages(), nullptr));
    ASSERT_TRUE(count);
    EXPECT_EQ(*count.value, (RevenueCount{2, true})) << "a repeated and a test-mode customer count once and not at all";

    Script more;
    // More customers are announced but only one page is allowed, so the 1 is a lower bound and is
    // marked incomplete.
    more.add(R"({"has_more":true,"data":[{"id":"c1","livemode":true}]})");
    const auto cut = QCoro::waitFor(RevenueService::customers(utc("2026-12-01T00:00:00Z"), std::nullopt, 1, more.pages(), nullptr));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut.value, (RevenueCount{1, false}));

    Script b;
    b.add(recorded("stripe-balance.json"));
    const auto balance = QCoro::waitFor(RevenueService::balance(b.pages()));
    ASSERT_TRUE(balance);
    // The balance follows the same digit rules as RevenueService::money: no decimals for JPY, two
    // for ISK and UGX at Stripe.
    EXPECT_EQ(balance.value->available.value("JPY"), dec("1500"));
    EXPECT_EQ(balance.value->available.value("ISK"), dec("123.45"));
    EXPECT_EQ(balance.value->pending.value("UGX"), dec("5"));

    Script test;
    // A test-mode balance is read successfully but its amount is dropped, so 5 cents of test money
    // never show up as available.
    test.add(R"({"livemode":false,"available":[{"amount":5,"currency":"usd"}],"pending":[]})");
    const auto empty = QCoro::waitFor(RevenueService::balance(test.pages()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value->available.isEmpty());
}

TEST(RevenueReportTest, ProvidersGiveWhatTheyCanAndGapsStandInForFigures)
{
    RevenueCache cache;
    RevenueService::Ask ask;
    ask.calendar = RevenueCalendar{QTimeZone::utc(), 1};
    ask.now = utc("2026-12-18T12:00:00Z");
    // The scope keeps cached answers apart. Blocks below that must start without earlier answers
    // switch to another one.
    ask.scope = QStringLiteral("0#");
    ask.wants.raw = RevenueWants::previous | RevenueWants::customers | RevenueWants::balance;
    {
        ask.provider = RevenueProvider::gumroad;
        ask.period = RevenuePeriod::month;
        Script s;
        s.add(recorded("gumroad-summary.json"));
        const auto r = QCoro::waitFor(RevenueService::report(ask, &cache, s.any(), nullptr));
        ASSERT_TRUE(r);
        // A month was asked for, but the Gumroad report is labelled with the 30 days it really
        // covers.
        EXPECT_EQ(r.value->period, RevenuePeriod::days30);
        EXPECT_EQ(r.value->days, 30);
        // What this provider cannot give is left out without a gap, so previous and balance do not
        // look like reads that failed.
        EXPECT_FALSE(r.value->previous || r.value->previousGap || r.value->customers || r.value->balance || r.value->balanceGap);
        EXPECT_EQ(r.value->asOf, ask.now);
    }
    ask.provider = RevenueProvider::stripe;
    ask.period = RevenuePeriod::days30;
    const QByteArray none = stripePage(QString(), false);
    {
        Script s;
        // The current window is read in two parts, today and the days before it, and their nets of
        // 10 and 20 add up to 30. The previous window is read after both.
        s.add(stripePage(charge("a", ask.now.addSecs(-60).toSecsSinceEpoch(), 1000, "eur"), false)); // today
        s.add(stripePage(charge("b", ask.now.addDays(-3).toSecsSinceEpoch(), 2000, "eur"), false));   // the earlier days
        // Every page has its own id, so the cursor keeps moving and only the limit of 60 pages
        // ends the read. Forty days back lies before the current window and inside the previous
        // one.
        for (int i = 0; i < 60; ++i) // the previous window, cut short by the page limit
            s.add(stripePage(charge(QByteArray("c").append(QByteArray::number(i)).constData(), ask.now.addDays(-40).addSecs(-i).toSecsSinceEpoch(), 500, "eur"), true));
        s.fail(RevenueError::of(K::offline));                                                            // customers today
        // A refused balance becomes a gap of its own kind, so it can be told apart from a read
        // that merely failed.
        s.fail(RevenueError::permission(RevenueEndpoint::balance));
        const auto r = QCoro::waitFor(RevenueService::report(ask, &cache, s.any(), nullptr));
        ASSERT_TRUE(r) << int(r.error.value_or(RevenueError{}).kind) << " after " << s.asked.size();
        EXPECT_EQ(r.value->current.byCurrency.value("EUR").net, dec("30"));
        EXPECT_FALSE(r.value->previous);
        EXPECT_EQ(r.value->previousGap, RevenueGap::tooMany);
        EXPECT_EQ(r.value->customersGap, RevenueGap::unavailable);
        EXPECT_EQ(r.value->balanceGap, RevenueGap::permission);
        // One page for today, one for the earlier days and 60 for the previous window make 62.
        // After the failed read of today's customers the earlier days are not asked for, so a
        // single customer request follows.
        EXPECT_EQ(s.endpoints.count(RevenueEndpoint::sales), 62);
        EXPECT_EQ(s.endpoints.mid(62), (QList<RevenueEndpoint>{RevenueEndpoint::customers, RevenueEndpoint::balance}));

        // Within ten minutes the sales come from the cache; the failed reads are asked again.
        Script again;
        // The queue follows the order of the requests: customers today, customers of the earlier
        // days, then the balance. The empty second page leaves the count at 2.
        again.add(recorded("stripe-customers.json"));
        again.add(none);
        again.add(recorded("stripe-balance.json"));
        ask.now = ask.now.addSecs(300);
        const auto cached = QCoro::waitFor(RevenueService::report(ask, &cache, again.any(), nullptr));
        ASSERT_TRUE(cached);
        // No sales request appears at all, so even the previous window that was cut short is
        // served from the cache.
        EXPECT_EQ(again.endpoints, (QList<RevenueEndpoint>{RevenueEndpoint::customers, RevenueEndpoint::customers, RevenueEndpoint::balance}));
        EXPECT_EQ(cached.value->customers, (RevenueCount{2, true}));

        // Fifteen minutes later only what reaches up to now is read again.
        Script later;
        later.add(none);
        later.add(none);
        later.add(recorded("stripe-balance.json"));
        // By now today's sales are 1200 seconds old, and today's customers and the balance 900,
        // all past ten minutes. The parts that end before today are still taken from the cache.
        ask.now = ask.now.addSecs(900);
        ASSERT_TRUE(QCoro::waitFor(RevenueService::report(ask, &cache, later.any(), nullptr)));
        EXPECT_EQ(later.endpoints, (QList<RevenueEndpoint>{RevenueEndpoint::sales, RevenueEndpoint::customers, RevenueEndpoint::balance}));
    }
    {
        ask.scope = QStringLiteral("1#");
        Script s;
        s.add(none);
        s.add(none);
        s.add(none);
        // The three empty pages answer the sales reads, so this refusal meets the customers. An
        // offline error at the same place only left a gap in the block above.
        s.fail(RevenueError::of(K::credentials));
        const auto r = QCoro::waitFor(RevenueService::report(ask, &cache, s.any(), nullptr));
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, K::credentials) << "a refused key fails the whole report";
    }
    {
        ask.scope = QStringLiteral("2#");
        // A single day with nothing extra needs just one sales window, so all 60 pages belong to
        // it. The previous window could be replaced by a gap when cut short, but without the
        // current one there is no report.
        RevenueService::Ask today = ask;
        today.period = RevenuePeriod::day;
        today.wants = {};
        // A current window cut short by the page limit is never shown.
        Script many;
        for (int i = 0; i < 60; ++i)
            many.add(stripePage(charge(QByteArray::number(i).constData(), ask.now.addSecs(-10 - i).toSecsSinceEpoch()), true));
        const auto r = QCoro::waitFor(RevenueService::report(today, &cache, many.any(), nullptr));
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, K::rangeTooLarge);
    }
}

TEST(RevenueReportTest, KeysAreCheckedBeforeAnyRequest)
{
    RevenueCache cache;
    RevenueService::Ask ask;
    ask.now = utc("2026-12-18T12:00:00Z");
    struct Case {
        RevenueProvider provider;
        const char* key;
        // Unset when the key is not expected to be refused.
        std::optional<K> refused;
    };
    const Case cases[] = {
        {RevenueProvider::stripe, "", K::credentials},
        {RevenueProvider::stripe, "rk_live_abc\n", K::credentials},
        {RevenueProvider::stripe, "rk_live a", K::credentials},
        {RevenueProvider::polar, "tok\u2028", K::credentials},
        {RevenueProvider::stripe, "sk_test_abc", K::testKey},
        {RevenueProvider::stripe, "rk_test_abc", K::testKey},
        {RevenueProvider::lemon, "sk_test_abc", std::nullopt},
    };
    RevenueTransport transport; // its hosts are the public ones: a request would fail at once offline
    for (const Case& c : cases) {
        ask.provider = c.provider;
        // A key that is let through would lead to a request to the public host, so such a row is
        // passed over.
        if (!c.refused)
            continue;
        // Reading the key as UTF-8 matters for the Polar row, whose line separator takes several
        // bytes.
        const auto r = QCoro::waitFor(RevenueService::report(ask, QString::fromUtf8(c.key), &cache, &transport, nullptr));
        ASSERT_TRUE(r.error) << c.key;
        EXPECT_EQ(r.error->kind, *c.refused) << c.key;
    }
    // Shape and mode are separate checks: a test key is well formed, and a live key is not taken
    // for a test key.
    EXPECT_FALSE(Revenue::malformedKey("sk_test_abc"));
    EXPECT_FALSE(Revenue::stripeTestKey("sk_live_abc"));
}

// The requests themselves, against a provider on 127.0.0.1.
class RevenueTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server needs its own thread to answer while the test waits, and it must be running
        // before its origin can be written to the preferences. If it does not start, the test body
        // is skipped.
        ASSERT_TRUE(server.startOnOwnThread());
        for (RevenueProvider p : Revenue::providers())
            Preferences::standard().setValue(Revenue::hostPreferenceKey(p), server.origin().toString());
    }
    void TearDown() override
    {
        // The preferences outlive the fixture, and a host left behind would send later tests to a
        // server that is gone.
        for (RevenueProvider p : Revenue::providers())
            Preferences::standard().remove(Revenue::hostPreferenceKey(p));
    }
    RevenueOutcome<QByteArray> get(RevenueProvider p, RevenueEndpoint e, RevenueQuery q = {})
    {
        return QCoro::waitFor(transport.data(p, e, q, QStringLiteral("rk_live_1"), nullptr));
    }
    // Declared before the transport, so it is destroyed after it and is still there while the
    // transport shuts down.
    test::LocalHttpServer server;
    RevenueTransport transport;
};

TEST_F(RevenueTransportTest, SendsTheKeyOnlyToTheProviderAndMapsStatuses)
{
    server.serve("/v1/charges", recorded("stripe-charges-2.json"));
    const auto ok = get(RevenueProvider::stripe, RevenueEndpoint::sales, {{"limit", "100"}, {"created[gte]", "5"}});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok.value, recorded("stripe-charges-2.json"));
    ASSERT_EQ(server.targets().size(), 1);
    // The parameters go out sorted by key, although limit was written first, and the brackets are
    // percent-encoded.
    EXPECT_EQ(server.targets().first(), QStringLiteral("/v1/charges?created%5Bgte%5D=5&limit=100"));
    const QByteArray headers = server.requestHeaders().first().toLower();
    EXPECT_TRUE(headers.contains("authorization: bearer rk_live_1"));
    EXPECT_TRUE(headers.contains("accept: application/json"));
    EXPECT_FALSE(headers.contains("cookie"));

    server.serve("/v1/orders", "{}");
    ASSERT_TRUE(get(RevenueProvider::lemon, RevenueEndpoint::sales));
    // Lemon Squeezy gets the JSON:API media type where Stripe got plain JSON.
    EXPECT_TRUE(server.requestHeaders().last().toLower().contains("accept: application/vnd.api+json"));

    // The same status can mean different things: 403 on Stripe's balance is a missing permission
    // for that endpoint, while on Polar's orders it counts as a refused key. Among the success
    // codes, 201 and 204 are errors too.
    struct Case {
        RevenueProvider provider;
        RevenueEndpoint endpoint;
        const char* path;
        int status;
        RevenueError expected;
    };
    using P = RevenueProvider;
    using E = RevenueEndpoint;
    const Case cases[] = {
        {P::stripe, E::customers, "/v1/customers", 401, RevenueError::of(K::credentials)},
        {P::stripe, E::balance, "/v1/balance", 403, RevenueError::permission(E::balance)},
        {P::polar, E::sales, "/v1/orders/", 403, RevenueError::of(K::credentials)},
        {P::gumroad, E::sales, "/v2/sales/summary", 500, RevenueError::of(K::unavailable)},
        {P::stripe, E::sales, "/v1/charges", 201, RevenueError::of(K::unavailable)},
        {P::stripe, E::sales, "/v1/charges", 204, RevenueError::of(K::unavailable)},
    };
    for (const Case& c : cases) {
        server.serve(QString::fromLatin1(c.path), QByteArray("{}"), c.status);
        const auto r = get(c.provider, c.endpoint);
        ASSERT_TRUE(r.error) << c.path << " " << c.status;
        EXPECT_EQ(*r.error, c.expected) << c.path << " " << c.status;
    }

    // Comparing the number of requests before and after shows that the error comes from the client
    // and not from an answer of the server.
    const int before = int(server.targets().size());
    for (const auto& [p, e] : {std::pair{P::lemon, E::balance}, std::pair{P::polar, E::customers}}) {
        const auto r = get(p, e);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, K::unavailable);
    }
    EXPECT_EQ(server.targets().size(), before) << "an endpoint the provider lacks is never asked";
}

TEST_F(RevenueTransportTest, NoRedirectIsFollowedAndOversizedAnswersAreCutOff)
{
    test::LocalHttpServer::Answer moved{.status = 302, .body = "{}"};
    moved.headers << qMakePair(QByteArray("Location"), (server.origin().toString() + "/elsewhere").toUtf8());
    server.serve("/v1/charges", moved);
    // The target exists and would answer, so a count of zero proves that the redirect was not
    // followed and not merely that it failed.
    server.serve("/elsewhere", "{}");
    const auto r = get(RevenueProvider::stripe, RevenueEndpoint::sales);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, K::unavailable);
    EXPECT_EQ(server.count("/elsewhere"), 0) << "the key never follows a redirection";

    test::LocalHttpServer::Answer huge;
    huge.body = QByteArray(1024 * 1024, 'x');
    huge.endless = true;
    huge.paceMs = 0;
    server.serve("/v1/balance", huge);
    const auto big = get(RevenueProvider::stripe, RevenueEndpoint::balance);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(big.error->kind, K::unavailable);
    // Once the client gives up the server's writes end; what the socket
    // buffers took beyond the cap depends on the machine, so the bound is the
    // answer's own end, which a client reading on would reach.
    qint64 settled = -1;
    QElapsedTimer unchanged;
    unchanged.start();
    // Waits until the sent byte count is above zero and has stood still for 300 ms, for 10 seconds
    // at most. The start value of -1 makes the first sample count as a change.
    EXPECT_TRUE(test::waitUntil([&] {
        const qint64 now = server.bodyBytesSent();
        if (now != settled) {
            settled = now;
            unchanged.restart();
        }
        return settled > 0 && unchanged.elapsed() >= 300;
    }, 10000));
    EXPECT_LT(settled, huge.endlessLimit) << "the answer is aborted while it arrives, not read to its end";

    // The cap is inclusive: a body of just this size must still come through whole.
    server.serve("/v1/customers", QByteArray(RevenueTransport::capBytes, 'y'));
    const auto exact = get(RevenueProvider::stripe, RevenueEndpoint::customers);
    EXPECT_TRUE(exact) << "exactly 16 MiB is still read";
}

TEST_F(RevenueTransportTest, ASilentProviderEndsOfflineAndACancelledLoadStopsQuietly)
{
    // Shortens the reader's time limits a hundredfold, so the hanging answer runs into them
    // quickly.
    BoundedReader::setTimeScaleForTesting(0.01);
    server.serve("/v1/charges", test::LocalHttpServer::Answer{.hang = true});
    const auto silent = get(RevenueProvider::stripe, RevenueEndpoint::sales);
    // Reset before the first assertion, because a fatal failure returns at once and would leave
    // the short limits in place for later tests.
    BoundedReader::setTimeScaleForTesting(1);
    ASSERT_TRUE(silent.error) << "an ended reply is no cancellation unless the load's own flag says so";
    EXPECT_EQ(silent.error->kind, K::offline);
    EXPECT_FALSE(silent.cancelled);

    RevenueCancel cancel;
    // The server still hangs on this path and the normal time limits apply again, so the
    // cancellation comes first. The timer can fire because waitFor runs the event loop.
    QTimer::singleShot(100, &cancel, [&cancel] { cancel.cancel(); });
    const auto stopped = QCoro::waitFor(transport.data(RevenueProvider::stripe, RevenueEndpoint::sales, {}, QStringLiteral("k"), &cancel));
    // A cancelled load carries neither data nor an error, so the caller has nothing to report.
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.error);
}

TEST(RevenueHosts, OnlyHttpsOriginsOrLoopbackAreTaken)
{
    const QString key = Revenue::hostPreferenceKey(RevenueProvider::stripe);
    // Plain HTTP is accepted for loopback, which the transport tests rely on, but not for another
    // address. User details or a path in the value also make it fall back to the provider's public
    // origin.
    const QList<QPair<QString, QString>> cases = {
        {"http://10.0.0.1", "https://api.stripe.com"},
        {"https://u:p@h", "https://api.stripe.com"},
        {"https://h/path", "https://api.stripe.com"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://stripe.example", "https://stripe.example"},
    };
    for (const auto& [value, expected] : cases) {
        Preferences::standard().setValue(key, value);
        EXPECT_EQ(Revenue::apiOrigin(RevenueProvider::stripe).toString(), expected) << value.toStdString();
    }
    // The key is shared with the other tests, so the last value must not stay behind.
    Preferences::standard().remove(key);
}
