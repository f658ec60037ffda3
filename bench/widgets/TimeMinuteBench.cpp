#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "kit/Motion.h"
#include "widgets/WidgetViews.h"
#include "widgets/clock/ClockWidgetView.h"
#include "widgets/countdown/CountdownWidgetView.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"
#include "widgets/flipclock/FlipClockView.h"
#include "widgets/pomodoro/PomodoroView.h"
#include "widgets/timer/TimerWidgetView.h"
#include "widgets/worldclock/WorldClockView.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QThreadPool>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_CALLGRIND_ZERO() CALLGRIND_ZERO_STATS
#define QV_CALLGRIND_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define QV_CALLGRIND_ZERO()
#define QV_CALLGRIND_DUMP(name) (void)(name)
#endif

using namespace qv;

namespace {

// The eleven time kinds as the time desktop holds them.
const char* const timeKinds[] = {"clock",      "countdown",    "dayprogress", "simpleclock", "flipclock", "wordclock",
                                 "worldclock", "yearprogress", "timer",       "stopwatch",   "pomodoro"};

// The kit Motion of a time tile that has one (its rolling numbers and fades).
kit::Motion* motionOf(QWidget* view)
{
    if (auto* v = qobject_cast<ClockWidgetView*>(view))
        return &v->motion();
    if (auto* v = qobject_cast<CountdownWidgetView*>(view))
        return &v->motion();
    if (auto* v = qobject_cast<DayProgressWidgetView*>(view))
        return &v->motion();
    if (auto* v = qobject_cast<WorldClockView*>(view))
        return &v->motion();
    if (auto* v = qobject_cast<TimerWidgetView*>(view))
        return &v->motion();
    if (auto* v = qobject_cast<PomodoroView*>(view))
        return &v->motion();
    return nullptr;
}

// Every animation under `root` that runs, and the tile's Motion while it
// moves, stepped 16 ms at a time to their end (under valgrind wall time would
// run few of their frames), the window painted after each step. `motionNow`
// is the Motion's clock.
int stepAnimations(QObject* root, kit::Motion* motion, double& motionNow)
{
    int frames = 0;
    for (int guard = 0; guard < 200; ++guard) {
        QList<QAbstractAnimation*> running;
        for (QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
            if (a->state() != QAbstractAnimation::Stopped && a->duration() > 0)
                running << a;
        const bool moving = motion && (motion->isMoving() || motion->isDriving());
        if (running.isEmpty() && !moving)
            break;
        for (QAbstractAnimation* a : running) {
            a->pause();
            a->setCurrentTime(std::min(a->currentTime() + 16, a->duration()));
            if (a->currentTime() >= a->duration())
                a->stop();
        }
        motionNow += 0.016;
        if (moving) {
            // The Motion's frame timer runs on wall time: one of its frames.
            QEventLoop loop;
            QTimer::singleShot(17, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ++frames;
    }
    return frames;
}

// A new minute on one large tile of a time kind (seconds shown, the analogue
// face for the Clock) hosted as on the desktop of the balanced energy mode
// with the pointer away, against an ordinary second:
// the program's clock fired at a faked system time, each tick's work and
// paint through the window done, animations stepped to their end. Each
// iteration shows `minutes` new minutes (ticks at :59 and :00), then the
// ticks at :09 and :10 of the last. Under callgrind the counts are zeroed
// before and dumped after each half, every thread included: the dumps are
// named "KIND minute" and "KIND second", their difference is the minute's own.
void minuteOnDesk(benchmark::State& state, const QString& kind, WidgetSize size, const QString& dumpName,
                  bool smooth = false, bool eachSecond = false, int warmMinutes = 3);

void BM_TimeKindMinuteOnDesk(benchmark::State& state)
{
    const QString kind = QString::fromLatin1(timeKinds[state.range(0)]);
    minuteOnDesk(state, kind, WidgetSize::large, kind);
}
BENCHMARK(BM_TimeKindMinuteOnDesk)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {1}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The same minute with the pointer resting on the tile: the smooth pace, where
// digits roll and a second hand sweeps. The dumps are named "KIND-hovered
// minute" and "KIND-hovered second".
void BM_TimeKindMinuteHoveredOnDesk(benchmark::State& state)
{
    const QString kind = QString::fromLatin1(timeKinds[state.range(0)]);
    minuteOnDesk(state, kind, WidgetSize::large, kind + QStringLiteral("-hovered"), true);
}
BENCHMARK(BM_TimeKindMinuteHoveredOnDesk)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {1}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The large Flip Clock's minute with the pointer resting on it, after a whole
// round of its minutes' last digit (ten minutes): each flip then shows a
// change of digits it has shown before. The dumps are named
// "flipclock-round minute" and "flipclock-round second".
void BM_FlipClockMinuteAfterARoundOnDesk(benchmark::State& state)
{
    minuteOnDesk(state, QStringLiteral("flipclock"), WidgetSize::large, QStringLiteral("flipclock-round"), true, false,
                 10);
}
BENCHMARK(BM_FlipClockMinuteAfterARoundOnDesk)->Args({0, 1})->Iterations(10)->Unit(benchmark::kMillisecond);

// The large Flip Clock's first minute on the desk, the pointer away: its first
// flip, with nothing kept from a flip before. The dumps are named
// "flipclock-first minute" and "flipclock-first second".
void BM_FlipClockFirstMinuteOnDesk(benchmark::State& state)
{
    minuteOnDesk(state, QStringLiteral("flipclock"), WidgetSize::large, QStringLiteral("flipclock-first"), false, false,
                 0);
}
BENCHMARK(BM_FlipClockFirstMinuteOnDesk)->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

// The same kinds' seconds one by one: after the minute, the ticks at :01 to
// :10 each dumped on its own ("KIND :01" ... "KIND :10"), so a kind that
// changes every second shows apart from the ten-second steps.
void BM_TimeKindSecondsOnDesk(benchmark::State& state)
{
    const QString kind = QString::fromLatin1(timeKinds[state.range(0)]);
    minuteOnDesk(state, kind, WidgetSize::large, kind, false, true);
}
BENCHMARK(BM_TimeKindSecondsOnDesk)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same for the Countdown at each of its sizes (small, tall, wide, large):
// its cost is every second. The third argument 1 is the high energy mode's
// smooth pace, where the digits roll. The dumps are named "countdown-SIZE
// minute" and "countdown-SIZE second" ("countdown-SIZE-smooth ..." at smooth pace).
void BM_CountdownMinuteOnDeskBySize(benchmark::State& state)
{
    const WidgetSize sizes[] = {WidgetSize::small, WidgetSize::tall, WidgetSize::wide, WidgetSize::large};
    const WidgetSize size = sizes[state.range(0)];
    const bool smooth = state.range(2) != 0;
    minuteOnDesk(state, QStringLiteral("countdown"), size,
                 QStringLiteral("countdown-") + rawValue(size) + (smooth ? QStringLiteral("-smooth") : QString()), smooth);
}
BENCHMARK(BM_CountdownMinuteOnDeskBySize)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {1}, {0, 1}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void minuteOnDesk(benchmark::State& state, const QString& kind, WidgetSize size, const QString& dumpName, bool smooth,
                  bool eachSecond, int warmMinutes)
{
    registerBuiltInWidgetViews();
    WidgetSettings settings{{QStringLiteral("seconds"), QStringLiteral("show")}};
    if (kind == QStringLiteral("clock"))
        settings.insert(QStringLiteral("style"), QStringLiteral("analog"));
    WidgetInstance instance(QUuid::createUuid(), kind, size, 0, 0, 0, 0, std::nullopt, std::nullopt,
                            settings);
    QDateTime now(QDate(2026, 3, 16), QTime(10, 0, 30), Qt::UTC);
    SnapshotClock::setSystemSource([&now] { return now; });
    TickCoordinator ticker;
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.tickerReference = &ticker;
    // The balanced energy mode's desktop with the pointer away: paused pace,
    // transitions (the Flip Clock's flips) allowed.
    env.animationPace = smooth ? AnimationPace::smooth() : AnimationPace::paused();
    env.allowsTransitions = true;
    const auto host = bench::deskHost(instance, env);
    auto* shadow = host->contentView() ? qobject_cast<TileContentShadow*>(host->contentView()->graphicsEffect())
                                       : nullptr;
    kit::Motion* motion = motionOf(host->contentView());
    double motionNow = 0;
    if (motion)
        motion->setClockForTesting([&motionNow] { return motionNow; });
    int frames = 0;
    const auto tickAt = [&](const QDateTime& t) {
        now = t;
        ticker.fire();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        frames += stepAnimations(host.get(), motion, motionNow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone(2000);
    };
    // Ticks at :59 and :00 of the next minute.
    const auto minute = [&] {
        const QDateTime start = now.addSecs(60 - now.time().second());
        tickAt(start.addSecs(-1));
        tickAt(start);
    };
    // Ticks at :09 and :10 of the minute: an ordinary second and the
    // analogue hands' ten-second step, which the minute's :00 also is.
    const auto seconds = [&] {
        const QDateTime start = now.addSecs(-now.time().second());
        tickAt(start.addSecs(9));
        tickAt(start.addSecs(10));
    };
    for (int i = 0; i < warmMinutes; ++i)
        minute(); // layers made, pictures kept
    seconds();
    const QByteArray minuteDump = (dumpName + QStringLiteral(" minute")).toLatin1();
    const QByteArray secondDump = (dumpName + QStringLiteral(" second")).toLatin1();
    int minuteFrames = 0, renders = 0, parts = 0;
    auto* flip = qobject_cast<FlipClockView*>(host->contentView());
    const int turnFrames0 = flip ? flip->turnFrames() : 0;
    const int leftOut0 = flip ? flip->framesLeftOut() : 0;
    for (auto _ : state) {
        const int r0 = shadow ? shadow->renders() : 0, p0 = shadow ? shadow->partRenders() : 0;
        frames = 0;
        QV_CALLGRIND_ZERO();
        for (int i = 0; i < state.range(1); ++i)
            minute();
        QV_CALLGRIND_DUMP(minuteDump.constData());
        minuteFrames += frames;
        renders += (shadow ? shadow->renders() : 0) - r0;
        parts += (shadow ? shadow->partRenders() : 0) - p0;
        if (eachSecond) {
            const QDateTime start = now.addSecs(-now.time().second());
            for (int s = 1; s <= 10; ++s) {
                const QByteArray name = (dumpName + QStringLiteral(" :%1").arg(s, 2, 10, QLatin1Char('0'))).toLatin1();
                QV_CALLGRIND_ZERO();
                tickAt(start.addSecs(s));
                QV_CALLGRIND_DUMP(name.constData());
            }
            continue;
        }
        QV_CALLGRIND_ZERO();
        seconds();
        QV_CALLGRIND_DUMP(secondDump.constData());
    }
    const double n = double(state.iterations() * state.range(1));
    state.counters["minute_frames"] = minuteFrames / n;
    state.counters["whole_renders"] = renders / n;
    state.counters["part_renders"] = parts / n;
    if (flip) { // the frames a flip drew on the overlay layer and left out (seconds' halves included)
        state.counters["turn_frames"] = (flip->turnFrames() - turnFrames0) / n;
        state.counters["frames_left_out"] = (flip->framesLeftOut() - leftOut0) / n;
    }
    state.SetLabel(dumpName.toStdString());
    SnapshotClock::setSystemSource({});
}

} // namespace
