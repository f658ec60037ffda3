/*
 * Exercises WeatherFetch over real sockets against a LocalHttpServer, and the way IdleConnections
 * lets a manager's network thread go. A typical fetch test serves an answer on a path, waits for
 * the reply and compares its error and body. The server also keeps the targets and headers it
 * received and the bytes it sent, so escaping, cookies and an aborted stream are checked from the
 * far side. The last test counts threads by name under /proc and so needs Linux.
 */
#include "services/weather/WeatherFetch.h"
#include "services/network/IdleConnections.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QThread>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::LocalHttpServer;

namespace {

// Makes the coroutine a plain call: waitFor runs an event loop until the reply is there. The
// defaults suit small answers and accept any 2xx status.
WeatherReply fetchUrl(const QUrl& url, int timeoutMs = 3000, qint64 cap = WeatherFetch::SmallCap, bool exactly200 = false)
{
    return QCoro::waitFor(WeatherFetch::get({url, timeoutMs, cap, exactly200, {}}));
}

} // namespace

TEST(WeatherFetch, StatusesOutside2xxAreBadStatusAndWarningsTakeOnly200)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    struct Case { int status; bool exactly200; std::optional<WxFetchError> error; };
    const std::vector<Case> cases{
        {200, false, std::nullopt},
        {201, false, std::nullopt},
        {201, true, WxFetchError::badStatus},
        {304, false, WxFetchError::badStatus},
        {404, false, WxFetchError::badStatus},
        {429, false, WxFetchError::badStatus},
        {500, false, WxFetchError::badStatus},
    };
    for (const Case& c : cases) {
        server.serve(QStringLiteral("/a"), QByteArray("{}"), c.status);
        // A cap of 1024 is far above the two-byte body, so the status alone decides the result.
        const WeatherReply reply = fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/a"))), 3000, 1024, c.exactly200);
        EXPECT_EQ(reply.error, c.error) << c.status;
        if (!c.error) {
            EXPECT_EQ(reply.body, QByteArray("{}"));
        }
    }
}

TEST(WeatherFetch, AServerThatNeverAnswersTimesOut)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    LocalHttpServer::Answer hang;
    hang.hang = true;
    server.serve(QStringLiteral("/hang"), hang);
    // The server holds its answer back, so only the client's limit of 300 ms can end the request.
    const WeatherReply reply = fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/hang"))), 300);
    EXPECT_EQ(reply.error, WxFetchError::timedOut);
}

TEST(WeatherFetch, ABodyOverTheCapIsAbortedWhetherDeclaredOrStreamed)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    LocalHttpServer::Answer declared;
    declared.body = QByteArray(300 * 1024, 'x');
    server.serve(QStringLiteral("/declared"), declared);
    LocalHttpServer::Answer streamed = declared;
    // Without a declared length the excess shows only as the body arrives; with one, the header
    // already tells it. Both must end as tooLarge.
    streamed.omitLength = true;
    server.serve(QStringLiteral("/streamed"), streamed);
    LocalHttpServer::Answer fits;
    fits.body = QByteArray(1024, 'x');
    server.serve(QStringLiteral("/fits"), fits);

    EXPECT_EQ(fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/declared")))).error, WxFetchError::tooLarge);
    EXPECT_EQ(fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/streamed")))).error, WxFetchError::tooLarge);
    // Body and cap are both 1024 bytes: a body exactly at the cap still passes.
    EXPECT_EQ(fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/fits"))), 3000, 1024).body.size(), 1024);
}

TEST(WeatherFetch, AnEndlessChunkedAnswerIsAbortedAtTheCapAsItArrives)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // As fast as the socket takes it, up to a limit far past what the
    // connection can hold in flight: a paced answer sends what a held-up
    // thread owes it in one burst, so its count past the cap says nothing.
    const qint64 inFlight = LocalHttpServer::kernelInFlightBytes();
    LocalHttpServer::Answer endless;
    endless.endless = true;
    endless.body = QByteArray(16 * 1024, 'x');
    endless.paceMs = 0;
    endless.endlessLimit = 4 * inFlight;
    server.serve(QStringLiteral("/endless"), endless);

    const qint64 cap = WeatherFetch::SmallCap;
    // Ten seconds instead of the usual three, so that on a slow machine the cap ends the request
    // and not the time limit, which would give timedOut.
    const WeatherReply reply = fetchUrl(server.origin().resolved(QUrl(QStringLiteral("/endless"))), 10000, cap);
    EXPECT_EQ(reply.error, WxFetchError::tooLarge);
    EXPECT_TRUE(reply.body.isEmpty());
    // The client stopped the stream at the cap, not the server's own limit:
    // past the cap, only what the kernel held in flight had been sent.
    EXPECT_GT(server.bodyBytesSent(), cap);
    EXPECT_LT(server.bodyBytesSent(), cap + inFlight) << server.bodyBytesSent();
}

TEST(WeatherFetch, ConnectionRefusedIsANetworkFailureAndNoOriginIsABadAddress)
{
    // Outlives the server on purpose: a port that was just in use and is now closed refuses the
    // connection.
    QUrl origin;
    {
        LocalHttpServer server;
        ASSERT_TRUE(server.start());
        origin = server.origin();
    } // the port is closed now
    const WeatherReply reply = fetchUrl(origin.resolved(QUrl(QStringLiteral("/x"))));
    EXPECT_EQ(reply.error, WxFetchError::network);
    // An HTTPS request first waits for the TLS set-up off the main thread, then goes out.
    QUrl secure = origin.resolved(QUrl(QStringLiteral("/x")));
    secure.setScheme(QStringLiteral("https"));
    EXPECT_EQ(fetchUrl(secure).error, WxFetchError::network);
    // Must follow the HTTPS request above. That one waited for the TLS set-up, so by now the
    // set-up has to be finished.
    EXPECT_TRUE(WeatherFetch::warmUp().isFinished());
    EXPECT_EQ(fetchUrl(WeatherFetch::address(QUrl(), QStringLiteral("/x"), {})).error, WxFetchError::badURL);
}

TEST(WeatherFetch, QueryValuesArriveLiterallyAndNoCookieIsSentBack)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    LocalHttpServer::Answer answer;
    answer.body = "{}";
    // Every answer sets the cookie, so the second and third requests would carry it if the client
    // kept cookies.
    answer.headers = {{"Set-Cookie", "track=1; Path=/"}};
    server.serve(QStringLiteral("/v1/search"), answer);

    // Each text holds characters that change a query when left raw: a plus can read as a space, an
    // ampersand starts a new item, and a hash ends the query.
    const std::vector<QString> texts{QStringLiteral("C++"), QStringLiteral("a&b=c#d%e"), QStringLiteral("\"Köln\" 東京")};
    for (const QString& text : texts) {
        const QUrl url = WeatherFetch::address(server.origin(), QStringLiteral("/v1/search"),
                                               {{QStringLiteral("name"), text}, {QStringLiteral("count"), QStringLiteral("6")}});
        ASSERT_FALSE(fetchUrl(url).error);
        const QString target = server.targets().last();
        const QUrlQuery query(target.section(QLatin1Char('?'), 1));
        // An unescaped ampersand in the second text would make a third item here.
        ASSERT_EQ(query.queryItems().size(), 2) << target.toStdString();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), text) << target.toStdString();
    }
    // The leading line break ties the match to the start of a header line, and lower case covers
    // any spelling.
    for (const QByteArray& head : server.requestHeaders())
        EXPECT_FALSE(head.toLower().contains("\r\ncookie:"));
}

namespace {

// Linux keeps 15 characters of a thread's name, so the prefix compared here is as long as it can
// be. A thread that ends between the listing and the open is not counted.
int networkThreads()
{
    int n = 0;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM"))
            ++n;
    }
    return n;
}

// Handles events while it polls, since replies and timers on this thread need them. The condition
// is checked once more after the deadline, so one that turns true at the last moment still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

} // namespace

TEST(IdleConnections, AManagerLetsItsThreadGoOnlyOnceNoReplyRunsAndStartsItAgainForTheNext)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/quick"), QByteArray("{}"));
    LocalHttpServer::Answer slow;
    slow.body = "{\"slow\":1}";
    slow.delayMs = 600;
    server.serve(QStringLiteral("/slow"), slow);

    // Earlier tests in the same process may have left network threads of their own, so every count
    // below is relative to this one.
    const int before = networkThreads();
    QNetworkAccessManager manager;
    // The idle time of 100 ms is much shorter than the slow answer's 600 ms, so it runs out while
    // that answer is still awaited.
    IdleConnections::letGoWhenIdle(&manager, 100);
    const auto get = [&](const char* path) {
        WeatherRequest r = WeatherFetch::request(server.origin().resolved(QUrl(QLatin1String(path))), 3000, 1024);
        r.manager = &manager;
        return WeatherFetch::get(std::move(r));
    };
    // The quick answer's rest ends while the slow one still runs: that one is answered in full.
    auto slowReply = get("/slow");
    // The slow request is already under way, because a QCoro task starts when called and not when
    // awaited.
    EXPECT_FALSE(QCoro::waitFor(get("/quick")).error);
    // Two requests, one more thread: both run on the single thread of this manager.
    EXPECT_EQ(networkThreads(), before + 1);
    const WeatherReply answered = QCoro::waitFor(std::move(slowReply));
    ASSERT_FALSE(answered.error) << answered.detail.toStdString();
    EXPECT_EQ(answered.body, QByteArray("{\"slow\":1}"));
    EXPECT_TRUE(waitUntil([&] { return networkThreads() == before; }));
    // The next request starts the thread anew.
    EXPECT_FALSE(QCoro::waitFor(get("/quick")).error);
    EXPECT_EQ(networkThreads(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return networkThreads() == before; }));
}
