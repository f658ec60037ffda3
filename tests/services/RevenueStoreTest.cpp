/*
 * Drives a RevenueStore through a fake transport and a clock that moves when a test adds to `now`,
 * to check when the store asks a provider, what it publishes and what it forgets. The tests save
 * keys and refresh a query, spin the event loop until the store calls back, then compare the
 * request count with the published status. The fake's answer delay runs in real time, apart from
 * the store's clock, so a test can change a key or ask again while a load is under way. The
 * fixture clears the saved keys before and after each test, because the key storage outlives a
 * single store.
 */
#include "services/revenue/RevenueStore.h"

#include "platform/SecretStore.h"
#include "support/TestEnv.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

using namespace qv;
using Kind = RevenueStore::Status::Kind;
using EK = RevenueError::Kind;

namespace revenuestore {

// A provider that answers every request after `delayMs` with an empty Stripe
// or Gumroad page, or with `failure` when one is set; it counts requests.
class FakeProvider : public RevenueTransport {
public:
    int requests = 0;
    int delayMs = 0;
    std::optional<RevenueError> failure;
    QCoro::Task<RevenueOutcome<QByteArray>> data(RevenueProvider provider, RevenueEndpoint, RevenueQuery, QString,
                                                 QPointer<RevenueCancel> cancel) override
    {
        // Counted before the wait, so a test can watch `requests` to learn that a load has started
        // though its answer is still to come.
        ++requests;
        // Copied before the coroutine suspends: a test that changes `failure` during the delay
        // affects later requests, not this one.
        const std::optional<RevenueError> f = failure;
        if (delayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        // Looked at after the delay, so a load cancelled while it slept ends as stopped and not as
        // an answer. A null pointer counts as not cancelled.
        if (cancel && cancel->isCancelled())
            co_return RevenueOutcome<QByteArray>::stop();
        if (f)
            co_return RevenueOutcome<QByteArray>::fail(*f);
        if (provider == RevenueProvider::gumroad)
            co_return RevenueOutcome<QByteArray>::ok(R"({"success":true,"net_cents":500,"currency":"usd"})");
        // One body serves the providers other than Gumroad: it carries several paging styles at
        // once, each saying that the first page is the last.
        co_return RevenueOutcome<QByteArray>::ok(R"({"has_more":false,"data":[],"items":[],"pagination":{"max_page":1},"meta":{"page":{"current_page":1,"last_page":1}}})");
    }
};

struct StoreFixture : ::testing::Test {
    QDateTime now = QDateTime::fromString("2026-12-18T12:00:00Z", Qt::ISODate);
    FakeProvider provider;
    // Declared after `now` and `provider`, so it is destroyed before them; it holds a pointer to
    // the provider, and its clock reads `now` through the fixture.
    std::unique_ptr<RevenueStore> store;
    int keyReads = 0;

    void SetUp() override
    {
        // Set before the first SecretStore call, so the whole test runs with it in place.
        qputenv("QVX_NO_KEYCHAIN", "1");
        for (RevenueProvider p : Revenue::providers())
            SecretStore::remove(RevenueStore::account(p));
        store = std::make_unique<RevenueStore>(&provider, [this] { return now; });
        // Counts the reads and passes them on to SecretStore unchanged, which lets a test show
        // that a refresh read no key at all.
        store->setKeyReader([this](QObject* ctx, const QString& account, std::function<void(std::optional<QString>)> done) {
            ++keyReads;
            SecretStore::getLater(ctx, account, std::move(done));
        });
    }
    void TearDown() override
    {
        for (RevenueProvider p : Revenue::providers())
            SecretStore::remove(RevenueStore::account(p));
    }
    // Refreshes and waits until the store answers.
    void refresh(const RevenueStore::Query& q)
    {
        bool done = false;
        // The callback may run inside the call or later from the event loop; the flag and the wait
        // cover both.
        store->refresh(q, [&done] { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
    }
    // A query with no status reads as loading here. Tests that must tell "nothing known" from
    // "loading" ask statusOf directly.
    Kind kind(const RevenueStore::Query& q) const { return store->statusOf(q).value_or(RevenueStore::Status::of(Kind::loading)).kind; }
    void setKey(RevenueProvider p, const QString& key) { SecretStore::set(key, RevenueStore::account(p)); }
};

const RevenueStore::Query stripe{RevenueProvider::stripe, RevenuePeriod::day, {}};

} // namespace revenuestore

using namespace revenuestore;

TEST_F(StoreFixture, JoinsAsksAndWaitsOutItsIntervals)
{
    setKey(RevenueProvider::stripe, "rk_live_1");
    // Keeps the first load running long enough for the second ask to find it.
    provider.delayMs = 30;
    int answered = 0;
    store->refresh(stripe, [&] { ++answered; });
    store->refresh(stripe, [&] { ++answered; });
    ASSERT_TRUE(test::waitUntil([&] { return answered == 2; }));
    EXPECT_EQ(provider.requests, 1) << "two asks of one question share one load";
    EXPECT_EQ(kind(stripe), Kind::result);

    provider.delayMs = 0;
    // `now` has not moved since the first load, so this is 899 s after that check began and not
    // yet due; the one second added below makes it 900.
    now = now.addSecs(899);
    refresh(stripe);
    EXPECT_EQ(provider.requests, 1);
    QList<Kind> seen;
    // Notes the kind at every status signal, so a loading state that lasted a moment would be
    // caught even though the final state is a result.
    QObject::connect(store.get(), &RevenueStore::statusChanged, [&] { seen << kind(stripe); });
    now = now.addSecs(1);
    refresh(stripe);
    EXPECT_EQ(provider.requests, 2) << "due 900 s after the last check began";
    EXPECT_EQ(kind(stripe), Kind::result);
    EXPECT_FALSE(seen.contains(Kind::loading)) << "the shown report stays while the new one loads";

    const int reads = keyReads;
    // `now` stands still since the second load, so none of these asks is due.
    for (int i = 0; i < 10000; ++i)
        store->refresh(stripe);
    EXPECT_EQ(keyReads, reads) << "a refresh that is not due reads no key";
}

TEST_F(StoreFixture, RetriesSoonerAfterBeingOfflineAndKeepsAYoungReport)
{
    setKey(RevenueProvider::stripe, "rk_live_1");
    provider.failure = RevenueError::of(EK::offline);
    refresh(stripe);
    EXPECT_EQ(kind(stripe), Kind::failed);
    now = now.addSecs(119);
    // Offline at 12:00:00 and now 12:01:59: the wait after this failure is 120 s, not the 900 s
    // that follow a report, and the request count stays at 1.
    refresh(stripe);
    EXPECT_EQ(provider.requests, 1);
    now = now.addSecs(1);
    // Reset before the retry at 12:02:00, whose success gives the report that the rest of the test
    // lets age.
    provider.failure.reset();
    refresh(stripe);
    EXPECT_EQ(provider.requests, 2);
    ASSERT_EQ(kind(stripe), Kind::result);

    // A report 59 minutes old survives being offline; the next check comes 120 s later.
    provider.failure = RevenueError::of(EK::offline);
    // From 12:02:00 to 13:01:00, well past the 900 s, so a third request goes out and fails. The
    // one after it comes at 13:03:00, when the report is 61 minutes old.
    now = now.addSecs(59 * 60);
    refresh(stripe);
    EXPECT_EQ(kind(stripe), Kind::result);
    now = now.addSecs(119);
    refresh(stripe);
    EXPECT_EQ(provider.requests, 3);
    now = now.addSecs(1);
    refresh(stripe);
    EXPECT_EQ(provider.requests, 4);
    EXPECT_EQ(kind(stripe), Kind::failed) << "at 61 minutes the report is too old to stand in";
}

TEST_F(StoreFixture, KeysAreJudgedBeforeAnyRequest)
{
    // No key was saved, since SetUp removed them all, so the answer comes without a request.
    refresh(stripe);
    EXPECT_EQ(kind(stripe), Kind::missingKey);
    EXPECT_EQ(provider.requests, 0);

    const RevenueStore::Query lemon{RevenueProvider::lemon, RevenuePeriod::day, {}};
    struct Case {
        RevenueStore::Query query;
        const char* key;
        std::optional<EK> failure; // none: a report
    };
    // The first key ends in a space and is refused as malformed. The same `sk_test_1` is refused
    // for Stripe and accepted for the other provider, so the test-key rule depends on the provider
    // and not on the text alone.
    const Case cases[] = {
        {stripe, "rk_live_1 ", EK::credentials},
        {stripe, "sk_test_1", EK::testKey},
        {lemon, "sk_test_1", std::nullopt},
    };
    for (const Case& c : cases) {
        bool saved = false;
        // The save answers later, and the refresh must not start before it. The clock does not
        // move in this test; the refresh is still answered anew because a key change forgets the
        // earlier status.
        store->update(c.query.provider, QString::fromLatin1(c.key), [&saved](bool ok) { saved = ok; });
        ASSERT_TRUE(test::waitUntil([&] { return saved; })) << c.key;
        const int before = provider.requests;
        refresh(c.query);
        const auto status = store->statusOf(c.query);
        ASSERT_TRUE(status) << c.key;
        if (c.failure) {
            EXPECT_EQ(status->kind, Kind::failed) << c.key;
            EXPECT_EQ(status->error.kind, *c.failure) << c.key;
            EXPECT_EQ(provider.requests, before) << c.key;
        } else {
            EXPECT_EQ(status->kind, Kind::result) << c.key;
            // Greater than, not one more: how many requests make up a report is up to the
            // provider's loader.
            EXPECT_GT(provider.requests, before) << c.key;
        }
    }
}

TEST_F(StoreFixture, AKeyChangeDropsTheLateAnswerAndEverythingKnown)
{
    setKey(RevenueProvider::stripe, "rk_live_1");
    setKey(RevenueProvider::gumroad, "g");
    const RevenueStore::Query gumroad{RevenueProvider::gumroad, RevenuePeriod::days30, {}};
    // Long enough that both loads are still waiting for their answers when the key changes.
    provider.delayMs = 80;
    store->refresh(stripe);
    bool gumroadDone = false;
    store->refresh(gumroad, [&] { gumroadDone = true; });
    // Both requests must be out before the key changes; otherwise there would be no late answer to
    // drop.
    ASSERT_TRUE(test::waitUntil([&] { return provider.requests == 2; }));
    int revisions = 0;
    QObject::connect(store.get(), &RevenueStore::revisionChanged, [&revisions] { ++revisions; });
    bool answered = false, ok = false;
    store->update(RevenueProvider::stripe, QStringLiteral("rk_live_2"), [&](bool r) { answered = true; ok = r; });
    // Checked before the event loop runs again, so the load and its status must be dropped inside
    // update itself and not when the save completes.
    EXPECT_FALSE(store->isPending(stripe)) << "the load is gone at once";
    EXPECT_FALSE(store->statusOf(stripe));
    ASSERT_TRUE(test::waitUntil([&] { return answered && gumroadDone; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(revisions, 1);
    // Waits 150 ms for nothing, longer than the 80 ms delay, so the answer to the old key has had
    // time to arrive; the false result is expected.
    test::waitUntil([] { return false; }, 150);
    EXPECT_FALSE(store->statusOf(stripe)) << "the answer got with the old key is never published";
    EXPECT_EQ(kind(gumroad), Kind::result) << "another provider's load still publishes";
    EXPECT_EQ(store->scope(RevenueProvider::stripe), QStringLiteral("1#"));
}

TEST_F(StoreFixture, TheTwentyFifthQuestionPushesOutTheOldest)
{
    setKey(RevenueProvider::stripe, "rk_live_1");
    QList<RevenueStore::Query> queries;
    // Eight values times four periods give 32 distinct queries, of which the loop below uses the
    // first 25.
    for (int wants = 0; wants < 8; ++wants)
        for (RevenuePeriod p : {RevenuePeriod::day, RevenuePeriod::week, RevenuePeriod::month, RevenuePeriod::year})
            queries << RevenueStore::Query{RevenueProvider::stripe, p, {wants}};
    for (int i = 0; i < 25; ++i) {
        // Gives each check its own time, so that "oldest" has one meaning: query 0 was checked 24
        // s before query 24.
        now = now.addSecs(1);
        refresh(queries[i]);
    }
    EXPECT_EQ(store->status().size(), RevenueStore::statusLimit);
    EXPECT_FALSE(store->statusOf(queries[0])) << "the oldest check went";
    EXPECT_TRUE(store->statusOf(queries[24]));
}
