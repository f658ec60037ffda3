/*
 * Checks how FeedStore decides when to load an address and what its State for that address holds
 * afterwards. Some tests run real HTTP requests against a local server through StoreFixture; the
 * others put in a coroutine of their own as loader, so that starting, ending and failing a load is
 * under their control. Where a waiting window is tested, the time given to refresh() and the
 * store's own clock come from one variable, so many minutes pass without waiting. A set startedAt
 * marks a load in flight, and the tests wait for it to clear.
 */
#include "services/news/FeedStore.h"
#include "support/FeedAttacks.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QCoro/QCoroTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::LocalHttpServer;

namespace {

// Fixed and in UTC, so adding seconds to it never meets a daylight saving change and fetchedAt can
// be compared exactly.
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Titles go into the XML without escaping, so a caller must not pass text with & or < in it.
QByteArray rss(const QStringList& titles)
{
    QByteArray out = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>F</title>";
    for (const QString& t : titles)
        out += "<item><title>" + t.toUtf8() + "</title></item>";
    return out + "</channel></rss>";
}

struct StoreFixture {
    // Declared before the store and therefore destroyed after it, so the server is still there
    // while the store goes.
    LocalHttpServer server;
    FeedStore store;
    QDateTime clock = t0;

    StoreFixture()
    {
        server.start();
        // The lambda reads clock at each call, so assigning f.clock moves the store's time. It
        // holds the fixture's address, so a fixture must not be copied or moved.
        store.setClockForTesting([this] { return clock; });
    }
    QString address(const QString& path) const { return server.origin().toString() + path; }
    // Refreshes and waits for the loads it started.
    void refresh(const QStringList& addresses, bool force = false)
    {
        store.refresh(addresses, clock, force);
        test::waitUntil([&] {
            for (const auto& s : store.states())
                if (s.startedAt)
                    return false;
            return true;
        });
    }
    // An address the store doesn't know gives an empty State, so a missing entry fails an
    // expectation instead of dereferencing an empty optional.
    FeedStore::State state(const QString& path) const { return store.state(address(path)).value_or(FeedStore::State{}); }
};

} // namespace

TEST(FeedStore, LoadsOncePerAddressAndKeepsTheLastGoodFeedAfterAFailure)
{
    StoreFixture f;
    f.server.serve(QStringLiteral("/a.xml"), rss({QStringLiteral("One"), QStringLiteral("Two")}));
    const QString a = f.address(QStringLiteral("/a.xml"));
    // The same address three times, once with blanks and a line break around it. All three have to
    // fall together into one request.
    f.refresh({a, QStringLiteral("  ") + a + QStringLiteral("\n"), a});
    EXPECT_EQ(f.server.count(QStringLiteral("/a.xml")), 1);
    ASSERT_TRUE(f.state(QStringLiteral("/a.xml")).feed);
    EXPECT_EQ(f.state(QStringLiteral("/a.xml")).feed->items.size(), 2);
    EXPECT_EQ(f.state(QStringLiteral("/a.xml")).fetchedAt, t0);
    // Header names ignore case, so the request is lower-cased before the search.
    EXPECT_EQ(f.server.requestHeaders().first().toLower().count("accept: application/rss+xml, application/atom+xml"), 1);

    f.server.serve(QStringLiteral("/a.xml"), QByteArray("oops"), 500);
    // 900 s after the good load its window is just over, so this refresh does send a second
    // request.
    f.clock = t0.addSecs(900);
    f.refresh({a});
    const FeedStore::State failed = f.state(QStringLiteral("/a.xml"));
    EXPECT_EQ(failed.error, QStringLiteral("The site answered 500."));
    // The failure sets error beside the feed already held; it doesn't replace it.
    ASSERT_TRUE(failed.feed);
    EXPECT_EQ(failed.feed->items.size(), 2);
    // A failure after a success waits the full window, like a good feed.
    f.clock = t0.addSecs(900 + 899);
    // 1799 s is 899 s after the failed load, one second short of the window, so the count stays at
    // 2.
    f.refresh({a});
    EXPECT_EQ(f.server.count(QStringLiteral("/a.xml")), 2);
}

TEST(FeedStore, AnswersThatAreNoFeedGetTheirMessage)
{
    StoreFixture f;
    f.server.serve(QStringLiteral("/503"), QByteArray("busy"), 503);
    f.server.serve(QStringLiteral("/page"), QByteArray("<!DOCTYPE html><html><body>hi</body></html>"));
    QByteArray exact = rss({QStringLiteral("Edge")});
    // XML allows blanks after the root element, so the padded feed is exactly capBytes long and
    // still parses. One more blank puts it over the cap, which pins the limit as inclusive.
    exact += QByteArray(FeedStore::capBytes - exact.size(), ' ');
    f.server.serve(QStringLiteral("/exact"), exact);
    f.server.serve(QStringLiteral("/over"), exact + ' ');
    LocalHttpServer::Answer streamed; // no Content-Length: the cap holds while receiving
    streamed.body = exact + ' ';
    streamed.omitLength = true;
    f.server.serve(QStringLiteral("/streamed"), streamed);
    f.server.serve(QStringLiteral("/bomb"), test::entityBombFeed());
    f.server.serve(QStringLiteral("/long"), test::longTitleFeed(3000000));
    const QStringList paths{QStringLiteral("/503"), QStringLiteral("/page"), QStringLiteral("/exact"), QStringLiteral("/over"), QStringLiteral("/streamed"),
                            QStringLiteral("/bomb"), QStringLiteral("/long")};
    QStringList addresses;
    for (const QString& p : paths)
        addresses << f.address(p);
    // Nothing is expected to listen on this port, so the connection itself fails and there is no
    // status to report.
    addresses << QStringLiteral("http://127.0.0.1:1/closed");
    f.refresh(addresses);
    EXPECT_EQ(f.state(QStringLiteral("/503")).error, QStringLiteral("The site answered 503."));
    EXPECT_EQ(f.state(QStringLiteral("/page")).error, QStringLiteral("This address is not a news feed."));
    EXPECT_FALSE(f.state(QStringLiteral("/exact")).error);
    ASSERT_TRUE(f.state(QStringLiteral("/exact")).feed);
    EXPECT_EQ(f.state(QStringLiteral("/over")).error, QStringLiteral("This feed is too large."));
    EXPECT_EQ(f.state(QStringLiteral("/streamed")).error, QStringLiteral("This feed is too large."));
    // A feed declaring entities of its own is one this program cannot read; a huge plain title is cut.
    EXPECT_EQ(f.state(QStringLiteral("/bomb")).error, QStringLiteral("This address is not a news feed."));
    EXPECT_FALSE(f.state(QStringLiteral("/bomb")).feed);
    ASSERT_TRUE(f.state(QStringLiteral("/long")).feed);
    ASSERT_EQ(f.state(QStringLiteral("/long")).feed->items.size(), 1);
    // size() counts UTF-16 units, so it equals a limit in graphemes only for a title whose
    // graphemes are one unit each.
    EXPECT_EQ(f.state(QStringLiteral("/long")).feed->items[0].title.size(), FeedParser::titleGraphemes);
    EXPECT_EQ(f.store.state(QStringLiteral("http://127.0.0.1:1/closed"))->error, QStringLiteral("Couldn’t reach the site."));
}

TEST(FeedStore, UnusableAddressesAreRefusedWithoutARequest)
{
    FeedStore store;
    int loads = 0;
    // Counts calls instead of using the network, so an address that slipped through would show up
    // in loads.
    store.setLoaderForTesting([&](QUrl) -> QCoro::Task<FeedStore::Outcome> {
        ++loads;
        co_return FeedStore::Failure{QStringLiteral("x")};
    });
    const QStringList bad{QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:x"), QStringLiteral("data:,x"), QStringLiteral("ftp://h/x"),
                          QStringLiteral("http://example.com/feed"), QStringLiteral("https://a.example/x\nhttps://b.example/y")};
    store.refresh(bad, t0);
    EXPECT_EQ(loads, 0);
    for (const QString& text : bad)
        EXPECT_EQ(store.state(text)->error, QStringLiteral("This isn’t a web address.")) << text.toStdString();
    // Without a scheme the text is loaded over https.
    EXPECT_EQ(FeedStore::address(QStringLiteral(" news.example/rss ")), QUrl(QStringLiteral("https://news.example/rss")));
}

TEST(FeedStore, TimingFollowsTheWindowsAndTheGuard)
{
    FeedStore store;
    QDateTime clock = t0;
    store.setClockForTesting([&] { return clock; });
    bool succeed = false;
    int loads = 0;
    store.setLoaderForTesting([&](QUrl) -> QCoro::Task<FeedStore::Outcome> {
        ++loads;
        if (succeed)
            co_return ParsedFeed{QStringLiteral("F"), {}};
        co_return FeedStore::Failure{QStringLiteral("down")};
    });
    const QStringList a{QStringLiteral("https://n.example/a")};
    // Moves the clock, refreshes at that same time and gives the event loop one turn. The result
    // is the total of loads so far, not those of this call.
    auto at = [&](int seconds, bool force = false) {
        clock = t0.addSecs(seconds);
        store.refresh(a, clock, force);
        QCoreApplication::processEvents();
        return loads;
    };
    struct Step { int at; bool force; bool succeed; int loads; };
    // The good load at 120 s starts the 900 s window, so 1019 s is 899 s into it and 1020 s is due
    // again.
    const Step steps[] = {
        {0, false, false, 1},    // first load fails, never loaded
        {119, false, false, 1},  // retried only after 120 s
        {120, false, true, 2},   // loads
        {1019, false, true, 2},  // fresh for 900 s
        {1020, false, true, 3},
        {1030, true, true, 4},   // force reloads a fresh feed
    };
    for (const Step& s : steps) {
        // Set before the refresh, because the loader reads it when it is called.
        succeed = s.succeed;
        EXPECT_EQ(at(s.at, s.force), s.loads) << s.at;
    }

    // A load in flight holds off a second one for 20 s, force or not.
    store.setLoaderForTesting([&](QUrl) -> QCoro::Task<FeedStore::Outcome> {
        ++loads;
        // This is real time while the test clock jumps, so the load begun at 2000 s should still
        // be running when the clock says 2020 s.
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        co_return ParsedFeed{};
    });
    EXPECT_EQ(at(2000, true), 5);
    EXPECT_EQ(at(2019, true), 5);
    EXPECT_EQ(at(2020, true), 6);
    // Waits until no load is marked as running before the store and the locals its loader refers
    // to go away.
    test::waitUntil([&] { return !store.state(a.first())->startedAt; });
}

TEST(FeedStore, AddressesNoTileNamesAnyMoreAreForgotten)
{
    FeedStore store;
    store.setLoaderForTesting([](QUrl) -> QCoro::Task<FeedStore::Outcome> { co_return ParsedFeed{}; });
    store.refresh({QStringLiteral("https://n.example/old"), QStringLiteral("https://n.example/kept")}, t0);
    QCoreApplication::processEvents();
    store.refresh({QStringLiteral("https://n.example/kept")}, t0.addSecs(FeedStore::forgetSeconds - 1));
    // The old address was last named at t0, exactly forgetSeconds ago, and is dropped. The kept
    // one was named a second ago.
    store.refresh({QStringLiteral("https://n.example/kept")}, t0.addSecs(FeedStore::forgetSeconds));
    EXPECT_FALSE(store.state(QStringLiteral("https://n.example/old")));
    EXPECT_TRUE(store.state(QStringLiteral("https://n.example/kept")));
}
