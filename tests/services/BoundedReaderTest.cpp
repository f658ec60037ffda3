#include "services/network/BoundedReader.h"
#include "support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::LocalHttpServer;

namespace {

struct Outcome {
    BoundedReader::Stop stop = BoundedReader::Stop::none;
    QByteArray body;
    qint64 elapsedMs = 0;
    bool finished = false;
};

// One GET read through the reader; `busyMs` holds this thread up just after
// the request leaves, as a start-up that lays out the desktop does.
Outcome download(const QUrl& url, const BoundedReader::Limits& limits, int busyMs = 0)
{
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    BoundedReader* reader = BoundedReader::attach(reply, limits);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a stuck test still ends
    if (busyMs > 0)
        QTimer::singleShot(20, &loop, [busyMs] { QThread::msleep(busyMs); });
    if (!reply->isFinished())
        loop.exec();
    Outcome out;
    out.finished = reply->isFinished();
    out.body = reader->takeBody();
    out.stop = reader->stop();
    out.elapsedMs = clock.elapsed();
    reply->abort();
    delete reply;
    return out;
}

} // namespace

TEST(BoundedReader, EveryKindOfAnswerEndsWithinItsCapAndItsTime)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.startOnOwnThread());
    const qint64 cap = 256 * 1024;
    struct Case {
        const char* name;
        LocalHttpServer::Answer answer;
        BoundedReader::Stop stop;
        qint64 bodySize;
    };
    auto answer = [](QByteArray body) {
        LocalHttpServer::Answer a;
        a.body = std::move(body);
        return a;
    };
    LocalHttpServer::Answer declaredOver = answer(QByteArray(cap + 1, 'x'));
    LocalHttpServer::Answer streamedOver = declaredOver;
    streamedOver.omitLength = true;
    LocalHttpServer::Answer endless = answer(QByteArray(64 * 1024, 'x'));
    endless.endless = true;
    endless.paceMs = 0; // as fast as the socket takes it
    const qint64 inFlight = LocalHttpServer::kernelInFlightBytes() + BoundedReader::bufferBytes;
    endless.endlessLimit = 4 * (cap + inFlight);
    // Says it is short (or within the cap), then sends without end.
    LocalHttpServer::Answer lyingShort = endless;
    lyingShort.declaredLength = 100;
    LocalHttpServer::Answer lyingHuge = endless;
    lyingHuge.declaredLength = 1LL << 40;
    // A trickle fast enough for the idle time, never done.
    LocalHttpServer::Answer trickle = answer(QByteArray(16, 'x'));
    trickle.endless = true;
    trickle.paceMs = 20;
    trickle.endlessLimit = 64 * 1024;
    LocalHttpServer::Answer silent;
    silent.hang = true;
    // Bytes that differ from piece to piece: a piece read twice, left out or out of order shows.
    QByteArray fits(cap, Qt::Uninitialized);
    for (qint64 i = 0; i < cap; ++i)
        fits[i] = char('a' + (i * 7 + i / 4093) % 26);
    LocalHttpServer::Answer fitsUndeclared = answer(fits);
    fitsUndeclared.omitLength = true;
    const std::vector<Case> cases{
        {"fits", answer(fits), BoundedReader::Stop::none, cap},
        {"fits, no length", fitsUndeclared, BoundedReader::Stop::none, cap},
        {"declared over the cap", declaredOver, BoundedReader::Stop::tooLarge, 0},
        {"streamed over the cap", streamedOver, BoundedReader::Stop::tooLarge, 0},
        {"endless chunked", endless, BoundedReader::Stop::tooLarge, 0},
        {"lying short length", lyingShort, BoundedReader::Stop::none, 100},
        {"lying huge length", lyingHuge, BoundedReader::Stop::tooLarge, 0},
        {"slow trickle", trickle, BoundedReader::Stop::timedOut, 0},
        {"silent", silent, BoundedReader::Stop::timedOut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(QStringLiteral("/a"), c.answer);
        const qint64 before = server.bodyBytesSent();
        // This thread is held up for 300 ms; the idle time is longer, or an
        // answer that came in meanwhile would race the idle timer on waking.
        const Outcome out = download(server.origin().resolved(QUrl(QStringLiteral("/a"))), {cap, 600, 900}, 300);
        ASSERT_TRUE(out.finished);
        EXPECT_EQ(out.stop, c.stop);
        EXPECT_EQ(out.body.size(), c.bodySize);
        if (c.stop == BoundedReader::Stop::none)
            EXPECT_EQ(out.body, c.answer.body.left(c.bodySize));
        // The host was stopped near the cap, not at its own limit, even
        // though this thread read nothing for a while.
        EXPECT_LT(server.bodyBytesSent() - before, cap + inFlight);
        EXPECT_LT(out.elapsedMs, 5000);
    }
}

TEST(BoundedReader, TheDeadlineHoldsForTheWholeAnswerAndScalesForTests)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    LocalHttpServer::Answer trickle;
    trickle.body = "x";
    trickle.endless = true;
    trickle.paceMs = 20;
    trickle.endlessLimit = 1000; // 20 s at this pace
    server.serve(QStringLiteral("/t"), trickle);
    const QUrl url = server.origin().resolved(QUrl(QStringLiteral("/t")));

    // No deadline given: three times the idle time.
    Outcome out = download(url, {1024, 200, 0});
    EXPECT_EQ(out.stop, BoundedReader::Stop::timedOut);
    EXPECT_GE(out.elapsedMs, 550);
    EXPECT_LT(out.elapsedMs, 3000);

    BoundedReader::setTimeScaleForTesting(0.1);
    out = download(url, {1024, 2000, 6000});
    BoundedReader::setTimeScaleForTesting(1.0);
    EXPECT_EQ(out.stop, BoundedReader::Stop::timedOut);
    EXPECT_LT(out.elapsedMs, 3000);
}

TEST(BoundedReader, TheAnswerToARequestWithABodyIsHeldToTheSameBuffer)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.startOnOwnThread());
    const qint64 inFlight = LocalHttpServer::kernelInFlightBytes() + BoundedReader::bufferBytes;
    LocalHttpServer::Answer endless;
    endless.body = QByteArray(64 * 1024, 'x');
    endless.endless = true;
    endless.paceMs = 0;
    endless.endlessLimit = 4 * inFlight;
    server.serveAll(endless);
    QNetworkAccessManager network;
    QNetworkRequest request(server.origin().resolved(QUrl(QStringLiteral("/p"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network.post(request, QByteArray("{}"));
    BoundedReader* reader = BoundedReader::attach(reply, {0, 3000, 3000});
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // This thread is held up while the answer comes in.
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [] { QThread::msleep(400); });
    loop.exec();
    EXPECT_EQ(reader->stop(), BoundedReader::Stop::tooLarge);
    EXPECT_LT(server.bodyBytesSent(), inFlight) << server.bodyBytesSent();
    delete reply;
}
