#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "settings/AnimationPace.h"
#include "time/Cadence.h"
#include "time/MinuteCoordinator.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The kinds that change once a minute at most, in the order of the first
// argument; the last is the Year Progress again, at minutes that light another
// segment of the day.
const char* const minuteKinds[] = {"yearprogress", "wordclock", "dayprogress", "moon", "yearprogress"};

// A large tile of a minute kind hosted as on the desktop (its content shadow
// on), a changing minute at a time: each iteration hands the minute clock
// 10:04 and 10:06 in turn (the Word Clock's sentence, the Day and Year
// Progress's figures change between them; 10:59 and 11:01 for the segment) and runs a second of the event loop,
// so a fade and the scenes' frames of that second are counted. CPU time over
// every thread. Range 1: 0 the balanced mode's desktop with the pointer away
// (paused pace), 1 the smooth pace (the pointer on the tile).
void BM_MinuteKindChangingMinuteOnDesk(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    const QString kind = QString::fromLatin1(minuteKinds[state.range(0)]);
    const QDate day(2026, 3, 16);
    const bool segment = state.range(0) == 4;
    const QTime minutes[] = {segment ? QTime(10, 59) : QTime(10, 4), segment ? QTime(11, 1) : QTime(10, 6)};
    // The system clock stands before the minutes handed, so that each shows.
    SnapshotClock::setSystemSource([day] { return QDateTime(day, QTime(0, 0)); });
    MinuteCoordinator::shared(); // made before the minute, so that it takes it
    emit Cadence::shared().minutes(QDateTime(day, minutes[1]));
    TickCoordinator ticker;
    ViewEnvironment env;
    env.tickerReference = &ticker;
    env.animationPace = state.range(1) ? AnimationPace::smooth() : AnimationPace::paused();
    const auto host = bench::deskHost(WidgetInstance(QUuid::createUuid(), kind, WidgetSize::large), env);
    TileContentShadow* shadow = bench::contentShadow(*host);
    if (!shadow) {
        state.SkipWithError("no shadowed content");
        SnapshotClock::setSystemSource({});
        return;
    }
    int i = 0;
    bench::countShadowedSeconds(state, *shadow, [&] { emit Cadence::shared().minutes(QDateTime(day, minutes[i++ % 2])); });
    state.SetLabel(kind.toStdString() + (segment ? " segment" : "") + (state.range(1) ? " smooth" : " paused"));
    SnapshotClock::setSystemSource({});
}
BENCHMARK(BM_MinuteKindChangingMinuteOnDesk)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}})
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
