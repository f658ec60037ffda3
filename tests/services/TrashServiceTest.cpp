/*
 * Drives TrashService through an injected reader, so the tests can count readings and hold one
 * open while the service runs it on another thread. The first test wraps the real folder reader
 * around a temporary trash and follows each reading to the published state; the second puts a
 * semaphore in the reader to fix the order of overlapping requests. Both poll with
 * test::waitUntil, because refresh and empty return before their work is done.
 */
#include "services/trash/TrashService.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace qv;
using Reading = platform::TrashFolder::Reading;

TEST(TrashService, ReadsOnlyWhatChangedAndEmptiesThenReadsAgain)
{
    QTemporaryDir dir;
    const QString trash = dir.filePath(QStringLiteral("Trash"));
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    for (const char* name : {"a", "b"}) {
        QFile f(trash + QStringLiteral("/files/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    std::atomic<int> reads{0}, unchanged{0};
    TrashService service(trash, [&](const QString& t, std::optional<qint64> previous) {
        ++reads;
        const Reading r = platform::TrashFolder::read(t, previous);
        if (r.outcome == Reading::Outcome::unchanged)
            ++unchanged;
        return r;
    });
    int published = 0;
    QObject::connect(&service, &TrashService::stateChanged, [&] { ++published; });
    EXPECT_EQ(service.state().kind, TrashState::Kind::unknown);

    service.refresh(false);
    service.refresh(false); // one reading at a time: this one is dropped
    ASSERT_TRUE(test::waitUntil([&] { return !service.isRefreshing(); }));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(service.state().kind, TrashState::Kind::ready);
    EXPECT_EQ(service.state().items, 2);
    EXPECT_TRUE(service.state().bytes.has_value());
    EXPECT_EQ(published, 1);

    // The folder did not change: nothing counted, nothing published; forced, read but equal.
    service.refresh(false);
    ASSERT_TRUE(test::waitUntil([&] { return !service.isRefreshing(); }));
    EXPECT_EQ(unchanged, 1);
    service.refresh(true);
    ASSERT_TRUE(test::waitUntil([&] { return !service.isRefreshing(); }));
    // Three readings so far: the first, the unforced one that came back unchanged, and the forced
    // one. The forced one was read in full, so unchanged stays at 1, and its equal result
    // publishes nothing.
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(unchanged, 1);
    EXPECT_EQ(published, 1);

    service.empty();
    EXPECT_TRUE(service.isEmptying());
    service.empty(); // nothing while one runs
    ASSERT_TRUE(test::waitUntil([&] { return service.state() == TrashState::ready(0, 0); }));
    EXPECT_FALSE(service.isEmptying());
    EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty());
}

// The reading after an emptying must not be lost to a reading still under way.
TEST(TrashService, AForcedReadingAskedForDuringAReadingRunsWhenItEnds)
{
    // Starts with no permits, so each reading blocks until the test releases it, and one release
    // lets one reading end.
    QSemaphore gate;
    std::atomic<int> reads{0};
    std::atomic<qint64> items{5};
    TrashService service(QStringLiteral("/unused"), [&](const QString&, std::optional<qint64>) {
        ++reads;
        gate.acquire();
        Reading r;
        r.outcome = Reading::Outcome::read;
        // Loaded after the gate opens, so the first reading already returns 0 here. That the
        // forced request survived shows in the second call, not in the item count.
        r.items = items;
        r.bytes = 0;
        r.modified = 1;
        return r;
    });
    service.refresh(false);
    ASSERT_TRUE(test::waitUntil([&] { return reads == 1; }));
    items = 0; // emptied meanwhile
    service.refresh(true);
    // The unforced request neither cancels the forced one that is waiting nor adds a third
    // reading.
    service.refresh(false);
    gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return reads == 2; }));
    gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return !service.isRefreshing() && service.state().items == 0; }));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(service.state(), TrashState::ready(0, 0));
}
