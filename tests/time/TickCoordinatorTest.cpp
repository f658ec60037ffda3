/*
 * Checks when TickCoordinator runs its ClockTimer, which time it publishes and how its ticks reach
 * Cadence and the minute watchdog. Most tests move a fake clock and call fire() themselves: a
 * start publishes the current time and seeds the cadence, and later ticks publish the system time
 * and let the cadence announce boundaries. The watchdog tests also control a monotonic clock,
 * because the difference between the two clocks separates a stalled process from a changed wall
 * clock. Time sources, message handler and fallback ticker are shared by the whole process, so
 * tests have to leave them as they found them.
 */
#include "TimeTestSupport.h"
#include "time/Cadence.h"
#include "time/ClockTimer.h"
#include "time/TickCoordinator.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

using namespace qv;
using qv::test::local;

namespace {

// Counts a signal's emissions.
struct Count {
    // The connection captures this and is not cut when the Count ends. A Count must therefore stay
    // at its address, and its sender must not emit after it is gone.
    template <typename Sender, typename Signal>
    Count(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, [this] { ++n; });
    }
    int count() const { return n; }
    void clear() { n = 0; }
    int n = 0;
};

// Collects the clock's log lines while alive.
class TickLog {
public:
    // The list is static and outlives each TickLog, so it is emptied here; otherwise a test would
    // see the lines of the one before. The filter rule is needed because the lines are debug
    // output of a single category.
    TickLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("quorvane.tick.debug=true"));
        lines().clear();
        m_previous = qInstallMessageHandler(&TickLog::handle);
    }
    // Puts back the handler found at construction, so if several of these are alive they must end
    // in reverse order.
    ~TickLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Static because a Qt message handler is a plain function pointer and has no object to write
    // to.
    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other categories are dropped while a TickLog is alive; they are not passed
        // on to the previous handler.
        if (QByteArray(context.category) == "quorvane.tick")
            lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(TickCoordinator, RunsOnlyWhileAFlagIsSetAndLogsEachChange)
{
    qv::test::FakeClock clock;
    TickLog log;
    Cadence cadence;
    TickCoordinator ticker(cadence);
    Count ticks(&ticker, &TickCoordinator::nowChanged);
    EXPECT_FALSE(ticker.isActive());
    EXPECT_FALSE(ticker.timer().isRunning());

    ticker.setActive(true);
    EXPECT_TRUE(ticker.isActive());
    EXPECT_TRUE(ticker.timer().isRunning());
    EXPECT_EQ(ticker.timer().intervalMs(), 1000);
    EXPECT_EQ(ticker.timer().timerType(), Qt::CoarseTimer);
    EXPECT_EQ(ClockTimer::runningCount(), 1);

    // Flags that change nothing about running start, stop and log nothing.
    ticker.setActive(true);
    // The clock runs while either flag is set. The preview flag is raised before the desktop flag
    // falls, so the ticker stays active throughout and neither restarts nor publishes.
    ticker.setPreviewActive(true);
    ticker.setActive(false);
    EXPECT_TRUE(ticker.isActive());
    EXPECT_EQ(ticks.count(), 1) << "only the start published";

    ticker.setPreviewActive(false);
    EXPECT_FALSE(ticker.isActive());
    EXPECT_FALSE(ticker.timer().isRunning());
    EXPECT_EQ(ClockTimer::runningCount(), 0);

    // Two lines for five flag calls: only a change between running and stopped is logged, with the
    // flags as they stand after the change.
    EXPECT_EQ(TickLog::lines(),
              QStringList({QStringLiteral("Ticker active=true (desktop=true preview=false) interval=1.000000"),
                           QStringLiteral("Ticker active=false (desktop=false preview=false) interval=1.000000")}));
}

TEST(TickCoordinator, StartPublishesThePinnedTimeAndTicksTheSystemTime)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 10:00:20.0"));
    const QDateTime pin = local("2026-06-11 09:41:00");
    // Set before the ticker is built, since its now() has to show the pin from the beginning.
    SnapshotClock::setPinned(pin);
    Cadence cadence;
    TickCoordinator ticker(cadence);
    EXPECT_EQ(ticker.now(), pin);

    QList<QDateTime> seen;
    ticker.subscribe(&ticker, [&](const QDateTime& d) { seen.append(d); });
    ticker.setActive(true);
    clock.advance(1);
    ticker.fire();
    // The pin arrives twice, once from subscribe() itself and once from the start. The tick then
    // brings 10:00:21 of the system clock although the pin is still set.
    EXPECT_EQ(seen, QList<QDateTime>({pin, pin, clock.now()}))
        << "current value first, the start, then the tick's system time";
}

TEST(TickCoordinator, StartSeedsCadenceSoTheFirstTickSendsOnlyRealBoundaries)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 10:00:20.0"));
    Cadence cadence;
    QStringList order;
    QObject::connect(&cadence, &Cadence::twoSeconds, [&] { order << "2s"; });
    QObject::connect(&cadence, &Cadence::minutes, [&] { order << "min"; });
    QObject::connect(&cadence, &Cadence::days, [&] { order << "day"; });
    TickCoordinator ticker(cadence);
    QDateTime seenByMinute;
    QObject::connect(&cadence, &Cadence::minutes, [&] { seenByMinute = ticker.now(); });

    ticker.setPreviewActive(true);
    clock.advance(1);
    ticker.fire();
    // The start at 10:00:20 seeded the cadence, and 10:00:21 lies in the same minute and day, so
    // neither of those is announced.
    EXPECT_EQ(order, QStringList({"2s"}));
    clock.set(local("2026-06-11 00:00:00.4"));
    ticker.fire();
    // One tick jumps over almost fourteen hours, yet each signal comes once, the shorter periods
    // before the longer ones: skipped minutes are not made up for.
    EXPECT_EQ(order, QStringList({"2s", "2s", "min", "day"}));
    EXPECT_EQ(seenByMinute, clock.now()) << "subscribers see the tick already published";
}

TEST(TickCoordinator, IntervalChanges)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    qv::test::FakeClock clock(local("2026-06-10 10:00:20.0"));
    Cadence cadence;
    int minutes = 0;
    QObject::connect(&cadence, &Cadence::minutes, [&] { ++minutes; });
    TickCoordinator ticker(cadence);
    Count published(&ticker, &TickCoordinator::nowChanged);

    // While inactive the value is only stored; the next start uses it.
    ticker.setInterval(2.0);
    EXPECT_EQ(published.count(), 0);
    EXPECT_FALSE(ticker.timer().isRunning());
    ticker.setActive(true);
    EXPECT_EQ(ticker.timer().intervalMs(), 2000);

    // While active a new value republishes at once, reseeds and replaces the timer.
    ticker.fire();
    // In a new minute on purpose: if the restart didn't seed the cadence, the tick after it would
    // announce 10:01.
    clock.set(local("2026-06-10 10:01:30.0"));
    published.clear();
    ticker.setInterval(1.0);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(ticker.now(), clock.now());
    EXPECT_EQ(ticker.timer().intervalMs(), 1000);
    ticker.fire();
    EXPECT_EQ(minutes, 0) << "the restart seeded the new minute";

    // The same value, or an unusable one, changes nothing.
    published.clear();
    struct Case { double seconds; int wantMs; };
    // 0.25 is finite and positive, yet it leaves the 1.0 s in force as well. Both the stored
    // interval and the timer are checked, since either could change without the other.
    const Case cases[] = {{1.0, 1000}, {qQNaN(), 1000}, {qInf(), 1000}, {0.0, 1000}, {-2.0, 1000}, {0.25, 1000}};
    for (const auto& c : cases) {
        ticker.setInterval(c.seconds);
        EXPECT_EQ(ticker.timer().intervalMs(), c.wantMs) << c.seconds;
        EXPECT_EQ(ticker.interval(), 1.0) << c.seconds;
    }
    EXPECT_EQ(published.count(), 0);
}

TEST(TickCoordinator, TimerIsArmedForOneIntervalAndItsFiringTicks)
{
    SnapshotClock::setPinned(std::nullopt);
    QDateTime wall(QDate(2026, 3, 16), QTime(19, 5, 10), Qt::UTC);
    // The source reads wall by reference, so it must be taken out again before wall goes out of
    // scope; the last line does that.
    SnapshotClock::setSystemSource([&] { return wall; });
    TickCoordinator ticker;
    ticker.setActive(true);
    // Connected after the start, so the frame published by the start is not counted.
    Count ticks(&ticker, &TickCoordinator::nowChanged);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks.count(), 0);
    // Armed for one interval; its firing (a real timer's firing is covered by
    // PacedClock.RealTimerFramesStopWhenPaused) publishes the time.
    ASSERT_TRUE(ticker.timer().isRunning());
    EXPECT_EQ(ticker.timer().intervalMs(), 1000);
    wall = wall.addSecs(1);
    // Emitting the timer's own signal tests its connection to the ticker, which the direct fire()
    // calls in the other tests bypass.
    emit const_cast<ClockTimer&>(ticker.timer()).fired();
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticker.now(), wall);
    ticker.setActive(false);
    ticks.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks.count(), 0);
    EXPECT_FALSE(ticker.timer().isRunning());
    SnapshotClock::setSystemSource({});
}

TEST(TickCoordinator, ViewsWithoutAClockShareTheIdleFallback)
{
    TickCoordinator own;
    EXPECT_EQ(&TickCoordinator::orDetached(&own), &own);
    TickCoordinator& fallback = TickCoordinator::orDetached(nullptr);
    EXPECT_EQ(&fallback, &DetachedTicker::shared());
    // The fallback is one object for the whole process, so this also relies on other tests having
    // released it.
    EXPECT_FALSE(fallback.isActive());
    EXPECT_FALSE(fallback.timer().isRunning());
}

TEST(TickCoordinator, FollowsTheEnergyModeInForce)
{
    qv::test::ScopedDataHome home;
    qv::test::FakeClock clock;
    Preferences prefs(home.configDir() + QStringLiteral("/quorvane/defaults.json"));
    AppSettings settings(prefs, {});
    settings.setEnergyMode(EnergyMode::saver);
    Cadence cadence;
    TickCoordinator ticker(cadence);
    ticker.followEnergyMode(settings);
    // The mode was chosen before the ticker began to follow, so the current value must be applied
    // at once and not only on the next change.
    EXPECT_EQ(ticker.interval(), 2.0);
    ticker.setActive(true);
    EXPECT_EQ(ticker.timer().intervalMs(), 2000);

    settings.setEnergyMode(EnergyMode::high);
    EXPECT_EQ(ticker.timer().intervalMs(), 1000);
    // The automatic saver takes over while the machine saves power.
    settings.setAutoSaver(true);
    // The chosen mode stays at high; the saver interval comes from the automatic saver and the
    // power state together, and goes when the power state clears.
    settings.setPowerConstrained(true);
    EXPECT_EQ(ticker.timer().intervalMs(), 2000);
    settings.setPowerConstrained(false);
    EXPECT_EQ(ticker.interval(), 1.0);
}

TEST(TickCoordinator, SettingsRootKeepsThePreviewFlagWhileShown)
{
    qv::test::FakeClock clock;
    Cadence cadence;
    TickCoordinator ticker(cadence);
    auto* window = new QWidget;
    TickCoordinator::previewWhileShown(window, &ticker);
    EXPECT_FALSE(ticker.isActive());
    window->show();
    EXPECT_TRUE(ticker.previewActive());
    window->hide();
    EXPECT_FALSE(ticker.isActive());
    window->show();
    // Deleted while shown, so no hide() call comes first and the flag has to be released by the
    // destruction itself.
    delete window;
    EXPECT_FALSE(ticker.isActive()) << "a destroyed window releases the clock";
    EXPECT_EQ(ClockTimer::runningCount(), 0);

    // Without a clock of its own the window runs the fallback clock.
    QWidget orphan;
    TickCoordinator::previewWhileShown(&orphan, nullptr);
    orphan.show();
    EXPECT_TRUE(DetachedTicker::shared().isActive());
    // Hiding also returns the shared fallback to idle, which other tests expect of it.
    orphan.hide();
    EXPECT_FALSE(DetachedTicker::shared().isActive());
}

namespace {
// The wall clock and a monotonic clock that the test moves together (the
// process running) or apart (a sleep, a clock set by hand).
struct WatchedClock {
    explicit WatchedClock(const QString& start)
        : wall(local(start))
    {
        // The source captures this, so the object must not move, and the destructor has to take
        // the source out again.
        MinuteWatchdog::setMonotonicSource([this] { return mono; });
    }
    ~WatchedClock() { MinuteWatchdog::setMonotonicSource({}); }
    // Moves both clocks by the same amount, as when time passes for a running process. Advancing
    // wall alone makes a jump that the monotonic clock doesn't see.
    void run(double seconds)
    {
        wall.advance(seconds);
        mono += qint64(seconds * 1000);
    }
    qv::test::FakeClock wall;
    qint64 mono = 1'000'000;
};

// Keeps only the watchdog's reports; the start and stop lines of the ticker go to the same log.
QStringList minuteLines()
{
    QStringList lines;
    for (const QString& line : TickLog::lines())
        if (line.startsWith(QLatin1String("minute tick")))
            lines << line;
    return lines;
}
} // namespace

TEST(TickCoordinator, AMinuteDeliveredLateIsLoggedOnceAndAJumpOfTheWallClockIsNot)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    struct Case {
        const char* name;
        double gap; // seconds the process stood still after 10:00:58.3
        double jump; // seconds the wall clock moves besides
        QStringList lines;
    };
    // The last tick before the gap is at 10:00:58.3. A gap of 14 s ends at 10:01:12.3, so the
    // minute is 12 s late; a gap of 6 s ends at 10:01:04.3, inside the five seconds of grace. In
    // the last two rows the wall clock moves by far more than the one monotonic second, which is
    // no lateness.
    const Case cases[] = {
        {"ticks on time", 1, 0, {}},
        {"a stall across the boundary", 14, 0, {"minute tick late: 10:01 came 12 s late"}},
        {"a stall that ends inside the grace", 6, 0, {}},
        {"a wake from sleep", 1, 1200, {}},
        {"a clock set back", 1, -3600, {}},
    };
    for (const Case& c : cases) {
        WatchedClock clock("2026-06-10 10:00:50.3");
        TickLog log;
        Cadence cadence;
        TickCoordinator ticker(cadence);
        ticker.setActive(true);
        for (int i = 0; i < 8; ++i) {
            clock.run(1);
            ticker.fire();
        }
        clock.run(c.gap);
        clock.wall.advance(c.jump);
        ticker.fire();
        for (int i = 0; i < 70; ++i) { // into the next minute: one line a late minute
            clock.run(1);
            ticker.fire();
        }
        EXPECT_EQ(minuteLines(), c.lines) << c.name;
    }
}

TEST(TickCoordinator, AMinuteNotDeliveredIsLoggedAndTheClockRestartedFromTheWatchdogsOwnTimer)
{
    qv::test::ScopedZone zone("Europe/Berlin");
    WatchedClock clock("2026-06-10 10:00:30.0");
    TickLog log;
    Cadence cadence;
    int minutes = 0;
    QObject::connect(&cadence, &Cadence::minutes, [&] { ++minutes; });
    TickCoordinator ticker(cadence);

    EXPECT_EQ(ticker.watchdog().nextCheckMs(), -1) << "no clock runs, nothing watched";
    ticker.setActive(true);
    // Its own timer, due five seconds after the next boundary.
    EXPECT_NEAR(ticker.watchdog().nextCheckMs(), 35'000, 1000);

    // The clock's ticks stop coming; the check comes on time.
    clock.run(35.2);
    ticker.watchdog().check();
    EXPECT_EQ(minuteLines(), QStringList({"minute tick late: 10:01 not delivered after 5 s; clock restarted"}));
    // Unlike a restart by setInterval(), which seeds the new minute silently, this one announces
    // it, so subscribers don't miss 10:01.
    EXPECT_EQ(minutes, 1) << "the restart delivered the minute";
    EXPECT_EQ(ticker.now(), clock.wall.now());
    EXPECT_TRUE(ticker.timer().isRunning());
    // From 10:01:05.2 to 10:02:05 is 59.8 s.
    EXPECT_NEAR(ticker.watchdog().nextCheckMs(), 60'000, 1000);

    // Ticks again: no more lines, also not for the minute already reported.
    for (int i = 0; i < 65; ++i) {
        clock.run(1);
        ticker.fire();
    }
    EXPECT_EQ(minuteLines().size(), 1);

    // A check that comes late itself (the whole process stood still) gives
    // the clock's waiting tick one more turn: that one is only late.
    TickLog::lines().clear();
    // The last tick was at 10:02:10.2, so this is 10:03:08.2 and the check due at 10:03:05 is
    // itself about 3 s late. It therefore reports nothing and restarts nothing; the tick that
    // follows logs the minute as 8 s late.
    clock.run(58);
    ticker.watchdog().check();
    EXPECT_TRUE(minuteLines().isEmpty());
    ticker.fire();
    EXPECT_EQ(minuteLines(), QStringList({"minute tick late: 10:03 came 8 s late"}));

    ticker.setActive(false);
    EXPECT_EQ(ticker.watchdog().nextCheckMs(), -1);
    // Several minute boundaries pass here, but a stopped clock owes no minutes, so even a direct
    // check stays silent.
    clock.run(200);
    ticker.watchdog().check();
    EXPECT_EQ(minuteLines().size(), 1) << "none while no clock runs";
}
