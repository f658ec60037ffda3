/*
 * Measures what a tick of the application clock costs with many listeners, and checks that time
 * sources attached to hidden views leave no clock timer running. The tick cases replace the system
 * clock with a variable, step it and fire the coordinator by hand, so no real time has to pass.
 * The replaced clock is global state and is put back at the end of each such case.
 */
#include "time/Cadence.h"
#include "time/ClockTimer.h"
#include "time/MinuteCoordinator.h"
#include "time/MinuteTimeSource.h"
#include "time/PacedTimelineView.h"
#include "time/SecondTimeSource.h"
#include "time/SnapshotClock.h"
#include "time/SteppedTimeSource.h"
#include "time/TickCoordinator.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace qv;

namespace {

// One tick of the application clock with 200 minute-boundary subscribers and
// 50 per-second views. `secondsPerTick` 60 makes every tick cross a minute.
void tickWithSubscribers(benchmark::State& state, int secondsPerTick)
{
    // This start lies 40 s past a full minute. At 1 s a tick the 20th tick therefore reaches a
    // minute boundary, and so does every 60th after it; the minute work is then spread thinly over
    // that case.
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1780000000000LL, Qt::UTC);
    SnapshotClock::setSystemSource([&] { return now; });
    Cadence cadence;
    TickCoordinator ticker(cadence);
    QObject owner;
    qint64 minuteWork = 0;
    for (int i = 0; i < 200; ++i)
        QObject::connect(&cadence, &Cadence::minutes, &owner,
                         [&](const QDateTime& d) { minuteWork += d.toMSecsSinceEpoch() & 1; });
    // Declared after the ticker they point to, so they are destroyed before it.
    std::vector<std::unique_ptr<SecondTimeSource>> views;
    qint64 secondWork = 0;
    for (int i = 0; i < 50; ++i)
        views.push_back(std::make_unique<SecondTimeSource>(
            &ticker, nullptr, [&](const QDateTime& d) { secondWork += d.toMSecsSinceEpoch() & 1; }));
    ticker.setActive(true);
    for (auto _ : state) {
        // The clock must move before the tick fires, or the tick would see the old time.
        now = now.addSecs(secondsPerTick);
        ticker.fire();
    }
    benchmark::DoNotOptimize(minuteWork + secondWork);
    ticker.setActive(false);
    // The source refers to the local `now`, so it must be removed before this function returns.
    SnapshotClock::setSystemSource({});
}

void BM_TickCrossingAMinute(benchmark::State& state) { tickWithSubscribers(state, 60); }
void BM_TickWithinAMinute(benchmark::State& state) { tickWithSubscribers(state, 1); }

// Everything that keeps time, made and attached to views that are not shown:
// the count of running clock timers must be zero.
void BM_RunningTimersWithNothingShown(benchmark::State& state)
{
    TickCoordinator ticker;
    QWidget desktop;
    std::vector<QWidget*> tiles;
    for (int i = 0; i < 20; ++i) {
        auto* tile = new QWidget(&desktop);
        // Even tiles ask for one kind of source and odd tiles for the other, ten of each.
        TimeSource::make(i % 2 == 0, &ticker, tile, {});
        new SteppedTimeSource(5, nullptr, tile, {});
        new PacedTimelineView(1.0 / 30, false, {}, tile, {});
        tiles.push_back(tile);
    }
    // Asking for the shared objects brings them into being, so a timer they started would be
    // counted as well.
    MinuteCoordinator::shared();
    DetachedTicker::shared();
    int running = 0;
    for (auto _ : state) {
        running = ClockTimer::runningCount();
        benchmark::DoNotOptimize(running);
    }
    state.counters["running_timers"] = running;
    if (running != 0)
        state.SkipWithError("a clock timer runs while nothing is shown");
}

} // namespace

BENCHMARK(BM_TickCrossingAMinute);
BENCHMARK(BM_TickWithinAMinute);
BENCHMARK(BM_RunningTimersWithNothingShown);
