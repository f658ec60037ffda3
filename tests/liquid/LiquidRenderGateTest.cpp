/*
 * Pins down how renders share a limited number of places, how finished pictures are kept, and how
 * the runner ties both to a thread pool. The gate tests rely on a release serving waiters inside
 * the call, while the cancel of a waiter reaches the gate through the event loop, so those tests
 * have to spin it. The cache tests probe which requests count as equal and which entry is dropped
 * first. The runner tests pass in their own gate, cache and pool, so the counts they check start
 * at zero.
 */
#include "liquid/LiquidCache.h"
#include "liquid/LiquidCancelToken.h"
#include "liquid/LiquidRenderGate.h"
#include "liquid/LiquidRenderRunner.h"
#include "liquid/LiquidRequest.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <memory>
#include <thread>
#include <vector>

using namespace qv;

namespace {

// Records what one acquirer was given, and keeps its slot.
struct Acquirer {
    // Empty while the request waits, true once it has a place, false when it was refused.
    std::optional<bool> granted;
    // Keeps the place taken after the callback returns; release() or assigning an empty slot gives
    // it back.
    LiquidRenderGate::Slot slot;
    LiquidCancelToken token;

    // The callback captures this, so an Acquirer has to stay where it is while its request waits.
    void acquire(LiquidRenderGate& gate, int places = 1)
    {
        gate.acquire(
            token,
            [this](LiquidRenderGate::Slot s) {
                granted = s.isHeld();
                slot = std::move(s);
            },
            places);
    }
};

// Asks for a square tile at scale 1, so w points are w pixels. The cache tests shift x to see when
// two sources count as the same.
LiquidRequest tileRequest(const QString& identity, double x, double w = 48)
{
    LiquidRequest r;
    r.identity = identity;
    r.source = QRectF(x, 0, w, w);
    r.params.size = QSizeF(w, w);
    r.params.scale = 1;
    return r;
}

} // namespace

TEST(LiquidRenderGate, ThirdAcquirerWaitsAndReleaseHandsItThePlace)
{
    LiquidRenderGate gate(2);
    Acquirer a, b, c;
    a.acquire(gate);
    b.acquire(gate);
    c.acquire(gate);
    EXPECT_EQ(a.granted, true);
    EXPECT_EQ(b.granted, true);
    // Tests for an empty optional, which means still waiting; a refused c would hold false and
    // fail here.
    EXPECT_FALSE(c.granted);
    EXPECT_EQ(gate.waiting(), 1);

    a.slot.release();
    EXPECT_EQ(c.granted, true);
    EXPECT_EQ(gate.running(), 2); // passed on, never free in between
    a.slot.release();             // a second release of one slot does nothing
    EXPECT_EQ(gate.running(), 2);

    b.slot = {};
    c.slot = {};
    EXPECT_EQ(gate.running(), 0);
}

TEST(LiquidRenderGate, WaitersAreServedInArrivalOrder)
{
    LiquidRenderGate gate(1);
    std::vector<int> order;
    LiquidRenderGate::Slot first;
    LiquidCancelToken token;
    gate.acquire(token, [&](LiquidRenderGate::Slot s) { first = std::move(s); });
    std::vector<LiquidRenderGate::Slot> held;
    for (int i = 1; i <= 4; ++i)
        gate.acquire(token, [&, i](LiquidRenderGate::Slot s) {
            order.push_back(i);
            held.push_back(std::move(s));
        });
    // Releasing first serves 1, held[0] serves 2, held[1] serves 3 and held[2] serves 4. Three
    // more releases therefore reach the last waiter, and held[i] is filled before the loop gets to
    // it.
    first.release();
    for (size_t i = 0; i < 3; ++i)
        held[i].release();
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4 }));
}

TEST(LiquidRenderGate, CancelledWaiterGetsNothingAndLeavesTheQueue)
{
    LiquidRenderGate gate(2);
    Acquirer a, b, c, d;
    a.acquire(gate);
    b.acquire(gate);
    c.acquire(gate);
    d.acquire(gate);
    // Cancelled from another thread, as a view's task would be.
    std::thread([&] { c.token.cancel(); }).join();
    // The refusal of a queued request arrives through the event loop, unlike a grant, so it has to
    // be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return c.granted.has_value(); }, 2000));
    EXPECT_EQ(c.granted, false);
    EXPECT_EQ(gate.waiting(), 1);

    a.slot.release(); // goes to d, skipping the cancelled c
    EXPECT_EQ(d.granted, true);
    b.slot.release();
    d.slot.release();
    EXPECT_EQ(gate.running(), 0);

    // Already cancelled before asking: refused at once.
    Acquirer late;
    late.token.cancel();
    late.acquire(gate);
    EXPECT_EQ(late.granted, false);
    EXPECT_EQ(gate.running(), 0);
}

TEST(LiquidRenderGate, WaiterResumedBeforeItsCancelArrivesKeepsThePlace)
{
    LiquidRenderGate gate(1);
    Acquirer a, b;
    a.acquire(gate);
    b.acquire(gate);
    // No event loop runs between this cancel and the release, which fixes the order: the removal
    // is still pending when the place is handed over.
    b.token.cancel();   // posts the removal
    a.slot.release();   // but the place reaches b first
    EXPECT_EQ(b.granted, true);
    QCoreApplication::processEvents(); // the late removal finds nothing
    EXPECT_EQ(gate.running(), 1);
    b.slot.release();
    EXPECT_EQ(gate.running(), 0);
}

TEST(LiquidRenderGate, ARenderOnTwoThreadsHoldsBothPlacesAndKeepsItsTurn)
{
    LiquidRenderGate gate(2);
    Acquirer one, wide, after, second;
    one.acquire(gate);
    wide.acquire(gate, 2);
    after.acquire(gate); // a place is free, but the wide render came first
    EXPECT_EQ(one.granted, true);
    EXPECT_FALSE(wide.granted);
    EXPECT_FALSE(after.granted);

    // One place was free already and this returns the other, so wide can now take both at once.
    one.slot.release();
    EXPECT_EQ(wide.granted, true);
    EXPECT_EQ(gate.running(), 2);
    EXPECT_FALSE(after.granted);
    second.acquire(gate);
    wide.slot.release(); // both places come back, one for each waiter
    EXPECT_EQ(after.granted, true);
    EXPECT_EQ(second.granted, true);
    after.slot = {};
    second.slot = {};
    EXPECT_EQ(gate.running(), 0);

    // More places than the gate has is its limit; a cancelled wide waiter at
    // the head lets the ones behind it in.
    Acquirer huge, held, blocked, behind;
    // Five places are cut down to the gate's two; taken literally, the request could not be
    // served.
    huge.acquire(gate, 5);
    EXPECT_EQ(gate.running(), 2);
    huge.slot = {};
    held.acquire(gate);
    // Needs two places with one free, so it waits at the head and holds back behind, which would
    // fit.
    blocked.acquire(gate, 2);
    behind.acquire(gate);
    blocked.token.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return blocked.granted.has_value(); }, 2000));
    EXPECT_EQ(blocked.granted, false);
    // Nothing was released here: removing the blocked head is enough to make the gate look at its
    // queue again.
    EXPECT_EQ(behind.granted, true);
    held.slot = {};
    behind.slot = {};
    EXPECT_EQ(gate.running(), 0);
}

TEST(LiquidCache, MostRecentlyUsedFirstWithEntryCap)
{
    LiquidCache cache;
    const QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
    for (int i = 0; i < LiquidCache::maxEntries; ++i)
        cache.store(image, tileRequest(QString::number(i), 0));
    EXPECT_EQ(cache.count(), 48);
    // A hit on the oldest entry saves it from the next eviction.
    EXPECT_FALSE(cache.cached(tileRequest("0", 0)).isNull());
    // A 49th entry goes over the cap. The hit above moved 0 to the front, which leaves 1 as the
    // least recently used.
    cache.store(image, tileRequest("48", 0));
    EXPECT_EQ(cache.count(), 48);
    EXPECT_FALSE(cache.cached(tileRequest("0", 0)).isNull());
    EXPECT_TRUE(cache.cached(tileRequest("1", 0)).isNull());
}

TEST(LiquidCache, EqualRequestsShareOneEntry)
{
    LiquidCache cache;
    QImage a(4, 4, QImage::Format_RGBA8888_Premultiplied), b(8, 8, QImage::Format_RGBA8888_Premultiplied);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    LiquidRequest first = tileRequest("desk-1", 100);
    first.backdrop = a;
    cache.store(a, first);
    // A second entry, so that a count of 2 below shows that the next store replaced desk-1 and did
    // not add to it.
    cache.store(a, tileRequest("other", 0));

    // Moved by less than half a pixel, with another picture object of the same identity.
    LiquidRequest moved = tileRequest("desk-1", 100.4);
    // The identity stands for the picture in the comparison, so a different backdrop object does
    // not make a new key.
    moved.backdrop = b;
    cache.store(b, moved);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(cache.cached(first).size(), QSize(8, 8));
    // 100 and 100.4 fall on the same pixel, 101 on the next one.
    EXPECT_TRUE(cache.cached(tileRequest("desk-1", 101.0)).isNull());
    LiquidRequest other = first;
    other.params.frost = 0.5;
    EXPECT_TRUE(cache.cached(other).isNull());
}

TEST(LiquidCache, ByteCapDropsOldestButKeepsTheNewest)
{
    LiquidCache cache;
    // 40 MiB each (never touched, so cheap to allocate).
    const auto big = [] { return QImage(2048, 5120, QImage::Format_RGBA8888_Premultiplied); };
    for (int i = 0; i < 4; ++i)
        cache.store(big(), tileRequest(QString::number(i), 0));
    // Three pictures make 120 MiB and fit; the fourth would make 160 MiB, so the oldest goes.
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.totalBytes(), LiquidCache::maxBytes);
    EXPECT_TRUE(cache.cached(tileRequest("0", 0)).isNull());

    const QImage huge(4096, 9000, QImage::Format_RGBA8888_Premultiplied); // 140 MiB alone
    cache.store(huge, tileRequest("huge", 0));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_FALSE(cache.cached(tileRequest("huge", 0)).isNull());
}

TEST(LiquidRenderRunner, RendersOffTheMainThreadAndDeliversOnIt)
{
    LiquidRenderGate gate(2);
    LiquidCache cache;
    // Declared after the gate and the cache, so it is destroyed before them; its destructor waits
    // for jobs that may still use both.
    QThreadPool pool;
    QObject receiver;
    LiquidRequest request = tileRequest("pic", 10, 64);
    request.backdrop = QImage(200, 200, QImage::Format_RGBA8888_Premultiplied);
    request.backdrop.fill(Qt::darkCyan);

    std::vector<QImage> results;
    QThread* deliveredOn = nullptr;
    for (int i = 0; i < 3; ++i)
        LiquidRenderRunner::start(request, &receiver, LiquidCancelToken(), [&](const QImage& image) {
            results.push_back(image);
            deliveredOn = QThread::currentThread();
        }, { &gate, &cache, &pool });
    // Places are taken inside start(), so the counts are exact before the event loop has delivered
    // a result.
    EXPECT_EQ(gate.running(), 2);
    EXPECT_EQ(gate.waiting(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(results[0].size(), QSize(64, 64));
    // The three requests are equal and share one entry.
    EXPECT_EQ(cache.count(), 1);
    // The place may come back after the last delivery, so this waits as well.
    EXPECT_TRUE(test::waitUntil([&] { return gate.running() == 0; }));
}

TEST(LiquidRenderRunner, CancelledOrOrphanedRendersDeliverNothingAndFreeTheGate)
{
    LiquidRenderGate gate(1);
    LiquidCache cache;
    QThreadPool pool;
    int delivered = 0;
    const LiquidRequest request = tileRequest("none", 0, 32);

    LiquidCancelToken running, queued;
    auto receiver = std::make_unique<QObject>();
    LiquidRenderRunner::start(request, receiver.get(), running, [&](const QImage&) { ++delivered; }, { &gate, &cache, &pool });
    LiquidRenderRunner::start(request, receiver.get(), queued, [&](const QImage&) { ++delivered; }, { &gate, &cache, &pool });
    queued.cancel();
    running.cancel();
    QObject other;
    LiquidRenderRunner::start(request, receiver.get(), LiquidCancelToken(), [&](const QImage&) { ++delivered; },
                              { &gate, &cache, &pool });
    // The third render's token is not cancelled; losing its receiver alone must stop the delivery.
    receiver.reset(); // its owner view went away
    ASSERT_TRUE(test::waitUntil([&] { return gate.running() == 0 && gate.waiting() == 0; }));
    // Let the jobs finish, then run what they posted, so that a late delivery would still be
    // counted below.
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(gate.running(), 0);
}
