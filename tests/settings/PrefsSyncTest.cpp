/*
 * Drives PrefsSync with a real preferences file and a real notice bridge, and checks when a
 * changed value is announced to other processes. Each test builds a Bench, whose observer notes
 * the arrival time of notices on the prefs channel, then attaches a PrefsSync and writes values.
 * The process role is set before the PrefsSync is built, because the role decides whether start()
 * has any effect.
 */
#include "RoleScope.h"
#include "settings/AppRole.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"
#include "settings/ProcessBridge.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qv;

namespace {
// A private namespace per test, so that parallel runs on one bus stay apart.
QString uniqueNamespace()
{
    return QStringLiteral("io.quorvane.test.n") + QUuid::createUuid().toString(QUuid::Id128);
}

// Declaration order matters: prefs takes its path from home, so home has to be constructed first.
struct Bench {
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/quorvane/defaults.json")};
    ProcessBridge bridge{uniqueNamespace()};
    QList<qint64> notices; // ms since `clock` started
    QElapsedTimer clock;
    Bench()
    {
        clock.start();
        bridge.observe(ProcessBridge::Channel::prefs, &bridge, [this] { notices << clock.elapsed(); });
    }
};
} // namespace

TEST(PrefsSync, BurstBecomesOneNoticeAfterTheFirstChange)
{
    test::RoleScope role(AppRole::Agent);
    Bench s;
    PrefsSync sync(&s.prefs, &s.bridge);
    sync.start();

    // The writes fall due at 0, 10, ... 90 ms and the last leaves 9, the value read back from disk
    // below.
    for (int i = 0; i < 10; ++i)
        QTimer::singleShot(i * 10, [&, i] { s.prefs.setValue(QStringLiteral("quorvane.n"), i); });
    QTimer::singleShot(200, [&] { s.prefs.setValue(QStringLiteral("quorvane.late"), true); });

    ASSERT_TRUE(test::waitUntil([&] { return s.notices.size() >= 2; }, 3000));
    // One more turn of the loop lets a surplus notice arrive before the exact count.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.notices.size(), 2);
    // Only lower bounds hold on a slow machine. The second one counts from 200 ms, when the late
    // write falls due.
    EXPECT_GE(s.notices[0], PrefsSync::PostDelayMs);
    EXPECT_GE(s.notices[1], 200 + PrefsSync::PostDelayMs);
    // The burst was on disk before its notice went out.
    Preferences reader(s.prefs.filePath());
    EXPECT_EQ(reader.integerValue(QStringLiteral("quorvane.n")), 9);
}

TEST(PrefsSync, OwnNoticeRunsReloadersOnceAndTheirWritesAreNotPostedBack)
{
    test::RoleScope role(AppRole::Settings);
    Bench s;
    PrefsSync sync(&s.prefs, &s.bridge);
    int runs = 0;
    bool sawApplying = false;
    sync.addReloader(nullptr, [&] {
        ++runs;
        sawApplying = sync.applyingRemote();
        // Posting this write would bring a new notice, which would run the reloader again without
        // end.
        s.prefs.setValue(QStringLiteral("quorvane.fromReloader"), runs);
    });
    {
        QObject gone;
        // The context object dies with this block, before any notice, and its reloader has to go
        // with it.
        sync.addReloader(&gone, [&] { ADD_FAILURE() << "reloader of a destroyed store ran"; });
    }
    sync.start();
    sync.start(); // a second start registers nothing more

    s.prefs.setValue(QStringLiteral("quorvane.x"), 1);
    ASSERT_TRUE(test::waitUntil([&] { return runs == 1; }, 3000));
    // Nothing further goes out: the reloader's write happened while applying.
    QElapsedTimer quiet;
    quiet.start();
    test::waitUntil([&] { return quiet.elapsed() > 400; }, 1000);
    EXPECT_EQ(s.notices.size(), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sawApplying);
    EXPECT_FALSE(sync.applyingRemote());
}

TEST(PrefsSync, SingleRoleAndVolatileOverlayPostNothing)
{
    Bench s;
    {
        test::RoleScope role(AppRole::Single);
        PrefsSync sync(&s.prefs, &s.bridge);
        sync.start();
        EXPECT_FALSE(sync.started());
        s.prefs.setValue(QStringLiteral("quorvane.a"), 1);
        EXPECT_FALSE(sync.postScheduled());
    }
    test::RoleScope role(AppRole::Agent);
    PrefsSync sync(&s.prefs, &s.bridge);
    sync.start();
    // The sync is started in a posting role here, so only the overlay can hold the notice back.
    s.prefs.setVolatileOverlay(true);
    s.prefs.setValue(QStringLiteral("quorvane.a"), 2);
    EXPECT_FALSE(sync.postScheduled());
    s.prefs.setVolatileOverlay(false);
}
