/*
 * Runs the speed-test service, and the command-line wrapper around it, against HTTP servers on the
 * loopback interface, with phases cut to a few seconds. A typical test writes the server's origin
 * into a preferences file in a temporary directory, builds the service on those preferences, calls
 * start() and waits until the service stops running. It then compares the phase, the measured
 * numbers and the history. The history lives both in the service and, encoded, in the preferences,
 * so a test of storing has to look at both.
 */
#include "services/speedtest/SpeedTestCli.h"
#include "services/speedtest/SpeedTestService.h"

#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
using Phase = SpeedTestService::Phase;
using Result = SpeedTestService::Result;

namespace {

// Short phases so that a whole test takes about five seconds. The download is
// measured from its first second to its end: 2.6 s, so that the bursts a
// starved reader takes in (a few tenths of a second of bytes) move the rate
// by little.
SpeedTestService::Limits quick()
{
    SpeedTestService::Limits l;
    l.downloadSeconds = 3.6;
    l.uploadSeconds = 1.2;
    l.requestBytes = 2'000'000;
    l.uploadBody = 200'000;
    // A server that stays silent is given up after these 3 s. The time limits in the failure test
    // are chosen around this value, so change them together.
    l.transferTimeoutMs = 3000;
    l.uploadTimeoutMs = 3000;
    return l;
}

Result result(qint64 secondsSince1970, double down, double up = 20, double ping = 15)
{
    // The fields go in by position: date, download, upload, ping. Whole seconds in UTC let a
    // result compare equal after a trip through encode() and decode().
    return {QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC), down, up, ping};
}

// A speed-test server on 127.0.0.1: each download answer paced to
// `chunk` bytes every 20 ms (four open at a time), uploads accepted.
struct SpeedServer {
    test::LocalHttpServer server;
    explicit SpeedServer(qint64 chunk = 25'000)
    {
        test::LocalHttpServer::Answer down;
        down.contentType = "application/octet-stream";
        // One chunk is what goes out per pace step, so the chunk size sets the rate: 25,000 bytes
        // every 20 ms is 1,250,000 bytes/s for each open answer.
        down.body = QByteArray(qsizetype(chunk), 'x');
        down.endless = true;
        down.paceMs = 20;
        // High enough not to end a download early: even if four answers shared it, 400,000,000
        // bytes at 5,000,000 bytes/s would last 80 s.
        down.endlessLimit = 400'000'000;
        server.serve(QStringLiteral("/__down"), down);
        // The zero-byte request needs an empty answer of its own; the endless body above would
        // leave it without an end.
        server.serve(QStringLiteral("/__down?bytes=0"), QByteArray(), 200);
        server.serve(QStringLiteral("/__up"), QByteArray(), 200);
    }
    // The server has its own thread, so its pacing does not depend on how busy the test's thread
    // is with the service.
    bool start() { return server.startOnOwnThread(); }
    QString origin() const { return server.origin().toString(); }
};

struct SpeedTestFixture {
    // Must stay declared before `prefs`, whose initialiser asks it for a path. Destruction runs
    // the other way, so the preferences are gone before their directory is removed.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    void host(const QString& origin) { prefs.setValue(QString::fromLatin1(SpeedTestService::hostKey), origin); }
};

bool settles(const SpeedTestService& s, int ms = 15000)
{
    // True means that the test has ended, whether done or failed, so callers still have to check
    // the phase. With quick() the two transfer phases take 4.8 s, well inside the default limit.
    return test::waitUntil([&s] { return !s.running(); }, ms);
}

} // namespace

TEST(SpeedTestService, NumbersOfTheMeasurement)
{
    EXPECT_EQ(SpeedTestService::median({30, 10, 20, 50, 40}), 30);
    double live = 0;
    // Each step covers 35% of the distance to the new sample: 0 + 0.35 * 100 = 35, then 35 + 0.35
    // * 65 = 57.75, then 57.75 + 0.35 * 42.25 = 72.5375.
    for (double expected : {35.0, 57.75, 72.5375}) {
        live = SpeedTestService::smoothed(live, 100);
        EXPECT_NEAR(live, expected, 1e-9);
    }
    EXPECT_EQ(SpeedTestService::phaseText(Phase::download, {}), QStringLiteral("download"));
    // The reason is quoted in the text, so quotes and backslashes inside it get a backslash in
    // front.
    EXPECT_EQ(SpeedTestService::phaseText(Phase::failed, QStringLiteral("a \"b\" \\c")),
              QStringLiteral("failed(\"a \\\"b\\\" \\\\c\")"));
    // A whole number keeps its ".0", other values get the digits they need, and a missing value is
    // written as -1.0 so that each field of the output stays a number.
    const struct {
        std::optional<double> v;
        const char* text;
    } numbers[] = {{12.0, "12.0"}, {93.25, "93.25"}, {std::nullopt, "-1.0"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}};
    for (const auto& n : numbers)
        EXPECT_EQ(SpeedTestCli::number(n.v), QString::fromLatin1(n.text));
}

TEST(SpeedTestService, StoredHistoryIsReadWholeOrNotAtAll)
{
    const QList<Result> two = {result(1'700'000'000, 410.5, 48, 14), result(1'700'003'600, 380, 45.25, 16)};
    const QByteArray bytes = SpeedTestService::encode(two);
    // The stored date counts from the start of 2001, which is 978,307,200 s after 1970:
    // 1,700,000,000 - 978,307,200 = 721,692,800.
    EXPECT_TRUE(bytes.contains("\"date\":721692800")); // seconds since 2001
    EXPECT_EQ(SpeedTestService::decode(bytes), two);

    // One bad entry rejects the whole list, as in the fourth text, where the first entry is
    // complete and the second lacks "pingMs". The last text is legal JSON, an array holding 10 MiB
    // of spaces, and is refused too. The fourth is used again below by its index, so keep its
    // place.
    const QByteArray bad[] = {
        "not json",
        "{}",
        "[{\"date\":1,\"downMbps\":2,\"upMbps\":3}]",
        "[{\"date\":1,\"downMbps\":2,\"upMbps\":3,\"pingMs\":4},{\"date\":1,\"downMbps\":2,\"upMbps\":3}]",
        "[{\"date\":1,\"downMbps\":NaN,\"upMbps\":3,\"pingMs\":4}]",
        "[{\"date\":1,\"downMbps\":\"2\",\"upMbps\":3,\"pingMs\":4}]",
        "[{\"date\":1e300,\"downMbps\":2,\"upMbps\":3,\"pingMs\":4}]",
        "[7]",
        "[" + QByteArray(10 * 1024 * 1024, ' ') + "]",
    };
    for (const QByteArray& b : bad)
        EXPECT_EQ(SpeedTestService::decode(b), std::nullopt) << b.left(80).toStdString();

    // One entry without "pingMs": an empty history, the stored value left as it is.
    SpeedTestFixture f;
    const QString key = QString::fromLatin1(SpeedTestService::historyKey);
    f.prefs.setValue(key, bad[3]);
    SpeedTestService s(f.prefs);
    EXPECT_TRUE(s.history().isEmpty());
    EXPECT_EQ(s.phase(), Phase::idle);
    EXPECT_EQ(s.progress(), 0);
    // The unreadable bytes stay in the preference; reading a bad history does not overwrite it.
    EXPECT_EQ(f.prefs.dataValue(key), bad[3]);

    // A given history wins over the stored one and shows its newest test.
    SpeedTestService given(f.prefs, two);
    EXPECT_EQ(given.phase(), Phase::idle);
    EXPECT_EQ(given.downMbps(), 380);
    EXPECT_EQ(given.upMbps(), 45.25);
    EXPECT_EQ(given.pingMs(), 16);
    EXPECT_EQ(given.progress(), 1);
}

TEST(SpeedTestService, RefusedHostsFailAtOnceWithoutARequest)
{
    SpeedServer listening;
    ASSERT_TRUE(listening.start());
    // Covers plain http to a host that is not loopback, another scheme, a user name in the URL, an
    // empty value, and a path after the origin. The last one points at the running server, so a
    // request sent in spite of the refusal would show up in its request lines.
    const QString refused[] = {QStringLiteral("http://10.0.0.1"), QStringLiteral("ftp://127.0.0.1"),
                               QStringLiteral("https://u@host.example"), QString(),
                               listening.origin() + QStringLiteral("/path")};
    for (const QString& host : refused) {
        SpeedTestFixture f;
        f.host(host);
        SpeedTestService s(f.prefs, QList<Result>{});
        s.start();
        // No event loop has run since start(), so the refusal has to happen inside the call
        // itself.
        EXPECT_EQ(s.phase(), Phase::failed) << host.toStdString();
        EXPECT_EQ(s.failure(), QStringLiteral("No connection to the test server"));
    }
    // Gives anything queued by start() a chance to go out before the server's log is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(listening.server.requestLines().isEmpty());
    SpeedTestFixture f;
    // Nothing is set in this new fixture, and an unset host means the default server. An empty
    // string that was set explicitly is refused, as the loop above shows.
    EXPECT_EQ(SpeedTestService::server(f.prefs), QUrl(SpeedTestService::defaultServer()));
    f.host(QStringLiteral("http://localhost:8080"));
    EXPECT_EQ(SpeedTestService::server(f.prefs), QUrl(QStringLiteral("http://localhost:8080")));
}

TEST(SpeedTestService, ThrottledServerMeasuresItsRateAndStoresTheResult)
{
    SpeedServer speed; // 25,000 bytes every 20 ms on each of four answers: 5,000,000 bytes/s
    ASSERT_TRUE(speed.start());
    SpeedTestFixture f;
    f.host(speed.origin());
    // Fills the history to its limit with results one minute apart and downloads from 100 upwards,
    // so that the entry dropped later can be told from its neighbour.
    QList<Result> full;
    for (int i = 0; i < SpeedTestService::historyLimit; ++i)
        full.append(result(1'700'000'000 + i * 60, 100 + i));
    SpeedTestService s(f.prefs, full, quick());
    QList<double> lives;
    // Live rates exist just while the test runs and are back at 0 when it ends, so they have to be
    // collected from the signal.
    QObject::connect(&s, &SpeedTestService::changed, [&] {
        if (s.phase() == Phase::download && s.liveMbps() > 0)
            lives.append(s.liveMbps());
    });
    s.start();
    // start() moves to the ping phase and clears the old numbers before it returns; the history's
    // newest test was on show until then.
    EXPECT_EQ(s.phase(), Phase::ping);
    EXPECT_EQ(s.downMbps(), std::nullopt);
    EXPECT_EQ(s.progress(), 0);
    s.start(); // running: nothing changes
    ASSERT_TRUE(settles(s));
    // Stops here unless the test is done, because the lines below dereference the optional
    // results.
    ASSERT_EQ(s.phase(), Phase::done) << s.failure().toStdString();
    // 5,000,000 bytes/s * 8 = 40 Mbit/s. The margin of 6 leaves room for scheduling delays on a
    // busy machine.
    EXPECT_NEAR(*s.downMbps(), 40, 6);
    EXPECT_GT(*s.upMbps(), 0);
    EXPECT_GT(*s.pingMs(), 0);
    EXPECT_EQ(s.liveMbps(), 0);
    EXPECT_EQ(s.progress(), 1);
    EXPECT_FALSE(lives.isEmpty());
    EXPECT_EQ(speed.server.count(QStringLiteral("/__down")) >= 6 + 4, true);
    EXPECT_GE(speed.server.count(QStringLiteral("/__up")), 4);
    // The 25th result drops the oldest, in memory and in the preference.
    ASSERT_EQ(s.history().size(), SpeedTestService::historyLimit);
    EXPECT_EQ(s.history().first(), full[1]);
    EXPECT_EQ(s.history().last().downMbps, *s.downMbps());
    const auto stored = SpeedTestService::decode(f.prefs.dataValue(QString::fromLatin1(SpeedTestService::historyKey)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), SpeedTestService::historyLimit);
    EXPECT_EQ(stored->first(), full[1]);
}

TEST(SpeedTestService, ServersThatFailEndTheTestWithoutAHang)
{
    struct Case {
        const char* name;
        std::function<void(test::LocalHttpServer&)> serve;
        // With true, the measured download must stay visible although the phase is failed; the
        // upload stays empty in either case.
        bool downloadKept; // a download was measured before the failure
        int withinMs;
    };
    // The limits tell causes apart. 404 has to fail within 2.5 s, before the 3 s timeout could end
    // it, so the status itself must do it. The stall gets 5 s to let that timeout strike. The
    // upload error comes after a full 3.6 s download and gets 6 s.
    const Case cases[] = {
        {"404 everywhere", [](test::LocalHttpServer& s) { s.serveAll({.status = 404, .body = "no"}); }, false, 2500},
        {"stall",
         [](test::LocalHttpServer& s) { s.serveAll({.hang = true}); }, false, 5000},
        {"empty download",
         [](test::LocalHttpServer& s) {
             s.serve(QStringLiteral("/__down"), QByteArray(), 200);
             s.serve(QStringLiteral("/__up"), QByteArray(), 200);
         },
         false, 5000},
        {"500 on upload",
         [](test::LocalHttpServer& s) {
             test::LocalHttpServer::Answer down;
             down.body = QByteArray(20'000, 'x');
             down.endless = true;
             down.paceMs = 10;
             s.serve(QStringLiteral("/__down"), down);
             s.serve(QStringLiteral("/__down?bytes=0"), QByteArray(), 200);
             s.serve(QStringLiteral("/__up"), QByteArray("boom"), 500);
         },
         true, 6000},
    };
    for (const Case& c : cases) {
        test::LocalHttpServer server;
        c.serve(server);
        ASSERT_TRUE(server.startOnOwnThread());
        SpeedTestFixture f;
        f.host(server.origin().toString());
        const QString key = QString::fromLatin1(SpeedTestService::historyKey);
        SpeedTestService s(f.prefs, std::nullopt, quick());
        QElapsedTimer clock;
        clock.start();
        s.start();
        ASSERT_TRUE(settles(s, c.withinMs)) << c.name;
        EXPECT_EQ(s.phase(), Phase::failed) << c.name;
        EXPECT_EQ(s.failure(), QStringLiteral("No connection to the test server")) << c.name;
        EXPECT_EQ(s.liveMbps(), 0) << c.name;
        EXPECT_EQ(s.downMbps().has_value(), c.downloadKept) << c.name;
        EXPECT_EQ(s.upMbps(), std::nullopt) << c.name;
        EXPECT_TRUE(s.history().isEmpty()) << c.name;
        // A failed test is not stored: the key is not even created with an empty list.
        EXPECT_FALSE(f.prefs.contains(key)) << c.name;
    }

    // A server that drops every answer part way: counted bytes still give a result.
    test::LocalHttpServer dropping;
    test::LocalHttpServer::Answer down;
    down.body = QByteArray(10'000, 'x');
    down.endless = true;
    down.paceMs = 5;
    // Each answer breaks off after 60,000 bytes, six chunks, far short of the 2,000,000 in
    // quick().
    down.endlessLimit = 60'000;
    dropping.serve(QStringLiteral("/__down"), down);
    dropping.serve(QStringLiteral("/__down?bytes=0"), QByteArray(), 200);
    dropping.serve(QStringLiteral("/__up"), QByteArray(), 200);
    ASSERT_TRUE(dropping.startOnOwnThread());
    SpeedTestFixture f;
    f.host(dropping.origin().toString());
    SpeedTestService s(f.prefs, std::nullopt, quick());
    s.start();
    ASSERT_TRUE(settles(s));
    // Either end is accepted, since the point is the download rate, which must be kept from the
    // partial answers.
    EXPECT_TRUE(s.phase() == Phase::done || s.phase() == Phase::failed);
    EXPECT_GT(s.downMbps().value_or(0), 0);
}

TEST(SpeedTestService, CancelShowsTheLastStoredTest)
{
    SpeedServer speed;
    ASSERT_TRUE(speed.start());
    SpeedTestFixture f;
    f.host(speed.origin());
    SpeedTestService first(f.prefs, QList<Result>{}, quick());
    first.cancel(); // idle: nothing changes
    EXPECT_EQ(first.phase(), Phase::idle);
    first.start();
    // Cancelling is worth testing once there is something to clear, so this waits until a ping has
    // been taken and a live rate is showing.
    ASSERT_TRUE(test::waitUntil([&] { return first.phase() == Phase::download && first.liveMbps() > 0; }));
    first.cancel();
    EXPECT_EQ(first.phase(), Phase::idle);
    EXPECT_EQ(first.pingMs(), std::nullopt);
    EXPECT_EQ(first.downMbps(), std::nullopt);
    EXPECT_EQ(first.progress(), 0);
    EXPECT_EQ(first.liveMbps(), 0);
    // Nothing more arrives from the cancelled test.
    test::waitUntil([] { return false; }, 400);
    EXPECT_EQ(first.phase(), Phase::idle);
    EXPECT_EQ(first.liveMbps(), 0);

    const Result before = result(1'700'000'000, 300, 30, 12);
    SpeedTestService later(f.prefs, QList<Result>{before}, quick());
    later.start();
    ASSERT_TRUE(test::waitUntil([&] { return later.phase() == Phase::download; }));
    later.cancel();
    // With a stored result, cancel() goes back to showing that one as done; without one, as above,
    // it goes back to idle. The cancelled test is not added to the history.
    EXPECT_EQ(later.phase(), Phase::done);
    EXPECT_EQ(later.downMbps(), 300);
    EXPECT_EQ(later.pingMs(), 12);
    EXPECT_EQ(later.progress(), 1);
    EXPECT_EQ(later.history().size(), 1);
}

TEST(SpeedTestService, RunIfDueCountsFromTheNewestResultAndTheLastAttempt)
{
    test::LocalHttpServer stalled;
    // The hanging server keeps a started test running, so that the calls made meanwhile meet a
    // busy service.
    stalled.serveAll({.hang = true});
    ASSERT_TRUE(stalled.startOnOwnThread());
    SpeedTestFixture f;
    f.host(stalled.origin().toString());
    qint64 monotonic = 1'000'000;
    const qint64 at = 1'700'000'000;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(at, Qt::UTC);
    auto service = [&](QList<Result> history) {
        auto s = std::make_unique<SpeedTestService>(f.prefs, history, quick());
        // The clock is read through a reference, so raising `monotonic` moves time for services
        // already built. It counts milliseconds.
        s->setMonotonicClock([&monotonic] { return monotonic; });
        return s;
    };
    // The boundary is inclusive: an age of 3599 s is too young for an interval of 3600 s, an age
    // of 3600 s is due. A result dated in the future, as below, counts as not due.
    auto young = service({result(at - 3599, 100)});
    EXPECT_FALSE(young->runIfDue(3600, now));
    EXPECT_EQ(young->phase(), Phase::idle);
    auto due = service({result(at - 3600, 100)});
    EXPECT_TRUE(due->runIfDue(3600, now));
    EXPECT_TRUE(due->running());
    EXPECT_FALSE(due->runIfDue(3600, now.addSecs(86400))); // a test runs
    due->cancel();
    auto future = service({result(at + 60, 100)});
    EXPECT_FALSE(future->runIfDue(3600, now));

    // Without a result a test starts at once; one that failed is not retried
    // until the interval has passed on the monotonic clock.
    f.host(QStringLiteral("http://10.0.0.1"));
    auto none = service({});
    // The return value says that a test was started, not that it went well: this one has already
    // failed when the call returns.
    EXPECT_TRUE(none->runIfDue(3600, now));
    EXPECT_EQ(none->phase(), Phase::failed);
    // 3,599,000 ms after the attempt is still too early; the 1,000 ms added below complete the
    // 3,600,000 ms of the interval.
    monotonic += 3599'000;
    EXPECT_FALSE(none->runIfDue(3600, now.addSecs(3599)));
    monotonic += 1'000;
    EXPECT_TRUE(none->runIfDue(3600, now.addSecs(3600)));
    EXPECT_FALSE(none->runIfDue(std::nan(""), now));
}

TEST(SpeedTestCli, ProgressLinesThenTheResultLine)
{
    SpeedServer speed;
    ASSERT_TRUE(speed.start());
    SpeedTestFixture f;
    f.host(speed.origin());
    SpeedTestService s(f.prefs, QList<Result>{}, quick());
    QStringList lines;
    // Does not return before the test has ended; progress goes to the callback, and the summary is
    // the return value.
    const QString line = SpeedTestCli::run(s, [&lines](const QString& l) { lines << l; }, 200);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), QStringLiteral("done live=0 100%"));
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^download live=\\d+ \\d+%$"))).size() > 0);
    const QRegularExpression shape(QStringLiteral("^phase=done down=(\\d+\\.\\d+) up=\\d+\\.\\d+ ping=\\d+\\.\\d+$"));
    const auto match = shape.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 40, 6);

    // The same service is used again: the changed preference takes effect at the next start, and
    // the numbers of the first run must not appear in the failed line.
    f.host(QStringLiteral("http://10.0.0.1"));
    QStringList failed;
    EXPECT_EQ(SpeedTestCli::run(s, [&failed](const QString& l) { failed << l; }, 50),
              QStringLiteral("phase=failed(\"No connection to the test server\") down=-1.0 up=-1.0 ping=-1.0"));
    EXPECT_EQ(failed, QStringList{QStringLiteral("failed(\"No connection to the test server\") live=0 0%")});
    // The one entry comes from the successful run; the failed run added none.
    EXPECT_EQ(s.history().size(), 1);
}
