/*
 * Checks the backup tile at two levels: the plain functions that turn an age or a phase into a
 * band, a name or a title, and the view that lays such texts out. The view tests fill an
 * environment first, build the view from it, then read the result back from the body layout by
 * part id. Where live data is wanted, a lambda passed to the view plays the loader and answers
 * inside the call, so a result is on the tile as soon as show() or sample() returns.
 */
#include "widgets/timemachine/TimeMachineView.h"
#include "widgets/timemachine/TimeMachineWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "time/SnapshotClock.h"

#include <QScopeGuard>
#include <QTimeZone>
#include <gtest/gtest.h>
#include "support/TestEnv.h"

using namespace qv;
using Kind = MachineBackupStatus::Phase::Kind;
using F = TimeMachineWidget::Freshness;

namespace {

// Joins the lines with spaces, so a text that wraps still compares as one string. A part without
// lines gives an empty string, which is how a test checks that nothing is shown there.
QString shown(const TimeMachineView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

} // namespace

TEST(TimeMachineWidget, FreshnessBands)
{
    // Each limit belongs to the older band: 93599 s is fresh while 93600 s (26 hours) is aging,
    // and 604800 s (7 days) is already stale. A backup dated an hour ahead of the clock, age
    // -3600, counts as fresh.
    const struct {
        double age;
        F level;
    } cases[] = {{93599, F::fresh}, {93600, F::aging}, {604799, F::aging}, {604800, F::stale}, {-3600, F::fresh}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeMachineWidget::freshness(c.age), c.level) << c.age;
    EXPECT_EQ(TimeMachineWidget::freshnessName(F::aging), QStringLiteral("Older than a day"));
    EXPECT_EQ(TimeMachineWidget::appearance(Kind::unavailable).title, QStringLiteral("Status unavailable"));
}

TEST(TimeMachineView, StillsShowTheDemoBackup)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    env.widgetInstance = test::tileInstance(QStringLiteral("timemachine"), WidgetSize::large);
    TimeMachineView view(WidgetSize::large, env);
    view.resize(360, 360);
    EXPECT_EQ(shown(view, "destination"), QStringLiteral("Studio Archive"));
    EXPECT_EQ(shown(view, "age"), QStringLiteral("3 hours ago"));
    EXPECT_EQ(shown(view, "verdict"), QStringLiteral("Up to date"));
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("dial")));
    view.show();
    // Being on screen does not start sampling in snapshot mode; compare the live tile in the next
    // test.
    EXPECT_FALSE(view.sampling());
}

TEST(TimeMachineView, LiveTileSamplesAndShowsThePhase)
{
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("timemachine"), WidgetSize::wide);
    // Both locals are captured by reference and declared before the view, so they outlive the
    // loader that uses them.
    int loads = 0;
    MachineBackupStatus answer{MachineBackupStatus::Phase::running(0.42), QStringLiteral("Shelf Drive"), std::nullopt};
    TimeMachineView view(WidgetSize::wide, env, nullptr,
                         [&](std::function<void(const MachineBackupStatus&)> done, QObject*) {
                             ++loads;
                             done(answer);
                         });
    view.resize(360, 170);
    EXPECT_EQ(shown(view, "title"), QStringLiteral("Checking backups\u2026"));
    view.show();
    // One load in total, counted from construction: the title before show() was still the checking
    // one.
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(view.sampling());
    EXPECT_EQ(shown(view, "title"), QStringLiteral("Backup in progress"));
    EXPECT_EQ(shown(view, "progress"), QStringLiteral("42%"));
    EXPECT_EQ(shown(view, "destination"), QStringLiteral("Shelf Drive"));
    EXPECT_EQ(shown(view, "detail"), QString()); // wide with a destination: no detail
    EXPECT_EQ(shown(view, "runningTo"), QStringLiteral("Shelf Drive"));
    view.hide();
    EXPECT_FALSE(view.sampling());
}

TEST(TimeMachineView, ASampleLaysOutOnlyWhenWhatItShowsChanged)
{
    QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    SnapshotClock::setSystemSource([&] { return now; });
    // Declared before the view, so the clock source is removed after the view is gone but before
    // `now` is, and also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { SnapshotClock::setSystemSource({}); });
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("timemachine"), WidgetSize::large);
    // Completed 3 h 1 min ago. The extra minute puts the age just inside its hour, so the first
    // 60-second step stays within it.
    MachineBackupStatus answer{MachineBackupStatus::Phase::of(Kind::completed), std::nullopt,
                               MachineBackupStatus::Completed{now.addSecs(-3 * 3600 - 60), QStringLiteral("Shelf Drive")}};
    TimeMachineView view(WidgetSize::large, env, nullptr,
                         [&](std::function<void(const MachineBackupStatus&)> done, QObject*) { done(answer); });
    view.resize(360, 360);
    view.show();
    ASSERT_EQ(shown(view, "age"), QStringLiteral("3 hours ago"));
    struct Step {
        const char* what;
        int seconds; // the clock moves on by
        bool newDrive;
        QString age, verdict;
        bool laidOut;
    };
    // The steps add up on one view: the age goes 3:01, 3:02, 4:02, 4:03 and then 26:03 hours. The
    // last is 93780 s, past the 93600 s limit, so the verdict changes too. The third step keeps
    // every age text and changes the drive alone.
    for (const Step& s : {Step{"a minute within the same hour", 60, false, QStringLiteral("3 hours ago"), QStringLiteral("Up to date"), false},
                          Step{"the next hour", 3600, false, QStringLiteral("4 hours ago"), QStringLiteral("Up to date"), true},
                          Step{"another drive, the same age", 60, true, QStringLiteral("4 hours ago"), QStringLiteral("Up to date"), true},
                          Step{"past a day", 22 * 3600, false, QStringLiteral("yesterday"), QStringLiteral("Older than a day"), true}}) {
        now = now.addSecs(s.seconds);
        if (s.newDrive)
            answer.last->destination = QStringLiteral("Attic Drive");
        // Taken after the clock and the answer have moved, so that a rise in the count can come
        // from sample() alone.
        const int before = view.layouts();
        view.sample();
        EXPECT_EQ(view.layouts() > before, s.laidOut) << s.what;
        EXPECT_EQ(shown(view, "age"), s.age) << s.what;
        EXPECT_EQ(shown(view, "verdict"), s.verdict) << s.what;
    }
    EXPECT_EQ(shown(view, "destination"), QStringLiteral("Attic Drive"));
}
