/*
 * Checks when a time source takes up a new time and which time it then shows. A fake clock
 * replaces the system time, and moving it tells nobody: a source learns of it when the ticker
 * fires or its view comes on screen. The tests therefore move the clock, fire or show, and then
 * compare the shown time or the number of callbacks. A zone is set before local times are parsed,
 * because parsing uses the zone in force.
 */
#include "TimeTestSupport.h"
#include "time/Cadence.h"
#include "time/LocalCalendar.h"
#include "time/MinuteCoordinator.h"
#include "time/MinuteTimeSource.h"
#include "time/SecondTimeSource.h"
#include "time/SteppedTimeSource.h"
#include "time/TickCoordinator.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::local;

TEST(SteppedTimeSource, IndexCountsStepsFrom2001InUtc)
{
    const QDateTime reference = QDateTime::fromString("2001-01-01T00:00:00Z", Qt::ISODate);
    struct Case { double seconds; double step; qint64 index; };
    // Times before the reference round down, not towards zero, so -0.5 s falls in step -1. Steps
    // of 0.25, 0, -3 and NaN all count as one second: 1.5 s gives index 1, where a real step of
    // 0.25 would give 6. A fractional step above one is kept, since 7200 s over 7200 would give 1
    // and not 0.
    const Case cases[] = {
        {0, 1, 0},         {-0.5, 1, -1},     {0.999, 1, 0},      {59.9, 60, 0},  {60, 60, 1},
        {3599, 3600, 0},   {3600, 3600, 1},   {-1, 3600, -1},     {1.5, 0.25, 1}, {1.5, 0, 1},
        {1.5, -3, 1},      {1.5, qQNaN(), 1}, {7200, 7200.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedTimeSource::index(reference.addMSecs(qint64(c.seconds * 1000)), c.step), c.index)
            << c.seconds << " s / step " << c.step;

    // The constructor applies the same floor of one second, and takes a null ticker, a null view
    // and an empty callback.
    for (double step : {0.25, 0.0, -1.0, qQNaN()})
        EXPECT_EQ(SteppedTimeSource(step, nullptr, nullptr, {}).step(), 1.0) << step;
    EXPECT_EQ(SteppedTimeSource(5, nullptr, nullptr, {}).step(), 5.0);
}

TEST(SteppedTimeSource, ContentChangesOncePerStepWithTheFirstTickOfIt)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    // Taken up before the source exists: a zone change would show its time again.
    LocalCalendar::refreshZone();
    // The odd 0.3 s shows that a source keeps the time of the tick itself and does not round to
    // the step boundary. The 130 ticks end at 12:02:10.3 and cross two minute boundaries, so with
    // the time at creation three values are shown.
    qv::test::FakeClock clock(local("2026-06-10 12:00:00.3"));
    Cadence cadence;
    TickCoordinator ticker(cadence);
    QList<QDateTime> shown;
    SteppedTimeSource source(60, &ticker, nullptr, [&](const QDateTime& d) { shown.append(d); });
    ticker.setActive(true);
    for (int i = 0; i < 130; ++i) {
        clock.advance(1);
        ticker.fire();
    }
    EXPECT_EQ(shown, QList<QDateTime>({local("2026-06-10 12:00:00.3"), local("2026-06-10 12:01:00.3"),
                                       local("2026-06-10 12:02:00.3")}));

    // A tick in an earlier step (the clock set back) is taken too.
    clock.set(local("2026-06-10 11:30:10.0"));
    // The step index only has to differ from the last one, not exceed it, so going back half an
    // hour still updates.
    ticker.fire();
    EXPECT_EQ(source.shownTime(), clock.now());
}

TEST(SteppedTimeSource, ComingOnScreenOnlyMovesForward)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 12:00:04.3"));
    Cadence cadence;
    // Never activated or fired, so showing the view is the one thing that can move the time here.
    TickCoordinator idle(cadence);
    QWidget view;
    auto* source = new SteppedTimeSource(5, &idle, &view, {});
    EXPECT_EQ(source->shownTime(), clock.now());

    // Crosses from the step 12:00:00–12:00:05 into the next one, so the shown time is out of date
    // when the view appears.
    clock.set(local("2026-06-10 12:00:05.3"));
    view.show();
    EXPECT_EQ(source->shownTime(), clock.now());

    // Showing a widget that is already visible sends no new show event, so it is hidden first.
    view.hide();
    SnapshotClock::setPinned(local("2026-06-10 08:00:00"));
    view.show();
    EXPECT_EQ(source->shownTime(), local("2026-06-10 12:00:05.3")) << "an earlier pinned time does not move it back";
}

TEST(MinuteTimeSource, ShowsTheLaterOfItsAppearanceAndTheMinuteClock)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 10:00:05.0"));
    Cadence cadence;
    MinuteCoordinator minutes(cadence);
    TickCoordinator ticker(cadence);
    ticker.setActive(true);

    // The minute clock was created at 10:00:05 and has had no tick since, so the later time of
    // appearance, 10:00:40, must win.
    clock.set(local("2026-06-10 10:00:40.0"));
    QWidget view;
    int evaluations = 0;
    auto* source = new MinuteTimeSource(&minutes, &view, [&](const QDateTime&) { ++evaluations; });
    view.show();
    EXPECT_EQ(source->shownTime(), local("2026-06-10 10:00:40.0"));
    // Nineteen ticks reach 10:00:59, the last second of the same minute, so neither the time nor
    // the callback count may change.
    for (int i = 0; i < 19; ++i) {
        clock.advance(1);
        ticker.fire();
    }
    EXPECT_EQ(source->shownTime(), local("2026-06-10 10:00:40.0"));
    EXPECT_EQ(evaluations, 1);
    clock.set(local("2026-06-10 10:01:00.3"));
    ticker.fire();
    EXPECT_EQ(source->shownTime(), clock.now());
    EXPECT_EQ(evaluations, 2);

    // A pinned time later than the minute clock wins for a newly placed view.
    SnapshotClock::setPinned(local("2026-06-11 09:41:00"));
    MinuteTimeSource pinned(&minutes, nullptr, {});
    EXPECT_EQ(pinned.shownTime(), local("2026-06-11 09:41:00"));
}

TEST(MinuteCoordinator, KeepsItsCreationTimeUntilAMinuteBoundary)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 10:00:30.0"));
    Cadence cadence;
    MinuteCoordinator minutes(cadence);
    // Moving the clock without a tick leaves the coordinator at its creation time, although five
    // minutes have passed.
    clock.set(local("2026-06-10 10:05:30.0"));
    EXPECT_EQ(minutes.now(), local("2026-06-10 10:00:30.0"));

    // A restarted clock seeds the current minute, so the restart sends nothing.
    TickCoordinator ticker(cadence);
    ticker.setActive(true);
    // 10:05:31 lies in the minute seeded at the start, so nothing is sent; 10:06:00.2 below is the
    // first tick in a new minute.
    clock.advance(1);
    ticker.fire();
    EXPECT_EQ(minutes.now(), local("2026-06-10 10:00:30.0"));
    clock.set(local("2026-06-10 10:06:00.2"));
    ticker.fire();
    EXPECT_EQ(minutes.now(), clock.now());
}

TEST(TimeSource, SecondSourceFollowsEveryTickAndMakePicksThePace)
{
    qv::test::FakeClock clock;
    LocalCalendar::refreshZone(); // a zone left by an earlier test is no change here
    Cadence cadence;
    TickCoordinator ticker(cadence);
    QWidget view;
    int evaluations = 0;
    TimeSource* perSecond = TimeSource::make(true, &ticker, &view, [&](const QDateTime&) { ++evaluations; });
    TimeSource* perMinute = TimeSource::make(false, &ticker, &view, {});
    EXPECT_NE(qobject_cast<SecondTimeSource*>(perSecond), nullptr);
    EXPECT_NE(qobject_cast<MinuteTimeSource*>(perMinute), nullptr);
    EXPECT_EQ(perSecond->parent(), &view);
    ticker.setActive(true);
    for (int i = 0; i < 3; ++i) {
        clock.advance(1);
        ticker.fire();
    }
    EXPECT_EQ(perSecond->shownTime(), clock.now());
    EXPECT_EQ(evaluations, 4) << "creation plus three ticks; the start republished the same time";
}

// Every pace of source shows the wall time of the zone in force at once: at
// the tick that crosses an offset change, and at the tick that finds a new
// zone, also when no minute or step boundary comes with it.
TEST(TimeSource, EveryPaceShowsTheLocalTimeOfTheTick)
{
    struct Case {
        const char* name;
        const char* zone;
        const char* start; // ISO instant; one tick a second from here
        int ticks;
        const char* newZone; // switched to before the last tick, if any
        const char* wall;    // every source's wall time after the last tick
    };
    // In the first two cases the second tick lands on 01:00:00.5 UTC, just past the offset change.
    // In the zone cases it lands on 10:00:22.5 UTC, inside the same minute and the same 10 s step,
    // so only the zone change can cause the update.
    const Case cases[] = {
        {"spring forward", "Europe/Berlin", "2026-03-29T00:59:58.500Z", 2, nullptr, "03:00"},
        {"fall back", "Europe/Berlin", "2026-10-25T00:59:58.500Z", 2, nullptr, "02:00"},
        {"zone change to a half-hour zone", "Europe/Berlin", "2026-06-10T10:00:20.500Z", 2, "Asia/Kolkata",
         "15:30"},
        {"zone change within the hour", "Europe/Berlin", "2026-06-10T10:00:20.500Z", 2, "Europe/London",
         "11:00"},
    };
    for (const Case& c : cases) {
        qv::test::ScopedZone zone(c.zone);
        // Takes up this case's zone now, or the first tick would find a zone change left over from
        // the case before.
        LocalCalendar::refreshZone();
        qv::test::FakeClock clock(QDateTime::fromString(QString::fromLatin1(c.start), Qt::ISODateWithMs));
        Cadence cadence;
        TickCoordinator ticker(cadence);
        MinuteCoordinator minutes(cadence);
        QWidget view;
        QString shown[3];
        // Formats the instant through the calendar and not through the zone carried by t, so the
        // text depends on the zone known when the callback runs.
        const auto wall = [](QString& out) {
            return [&out](const QDateTime& t) {
                out = LocalCalendar::time(t.toMSecsSinceEpoch()).toString(QStringLiteral("HH:mm"));
            };
        };
        new MinuteTimeSource(&minutes, &view, wall(shown[0]));
        new SecondTimeSource(&ticker, &view, wall(shown[1]));
        new SteppedTimeSource(10, &ticker, &view, wall(shown[2]));
        ticker.setActive(true);
        for (int i = 0; i < c.ticks; ++i) {
            clock.advance(1);
            // Switched after the clock has moved and before the last tick, so that single tick has
            // to notice the new zone and publish the time in it.
            if (c.newZone && i == c.ticks - 1)
                qv::test::ScopedZone::set(c.newZone);
            ticker.fire();
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i].toStdString(), c.wall) << c.name << ", source " << i;
    }
}
