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

// The time kinds that mark only parts of their content changed, in the order
// of the first argument; the World Clock's parts change once a minute. (The
// System and Activity tiles' readings: BM_SystemHostedReading,
// BM_ActivityHostedReading.)
// The last is the Clock again on a tile that is not a live surface (a
// window's preview), where its dial's hands step at the smooth pace.
const char* const partKinds[] = {"countdown", "clock", "worldclock", "clock"};

// A large tile of such a kind hosted as on the desktop (its content shadow on), its clock a second further each
// iteration (a minute further for the World Clock) and a second of the event
// loop run. Seconds shown, the analogue face for the Clock. CPU time over
// every thread. Range 1: 0 the balanced mode's desktop with the pointer away
// (paused pace), 1 the smooth pace (the pointer on the tile).
void BM_PartUpdateKindSecondOnDesk(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    const QString kind = QString::fromLatin1(partKinds[state.range(0)]);
    const int step = kind == QStringLiteral("worldclock") ? 60 : 1;
    WidgetSettings settings{{QStringLiteral("seconds"), QStringLiteral("show")}};
    if (kind == QStringLiteral("clock"))
        settings.insert(QStringLiteral("style"), QStringLiteral("analog"));
    WidgetInstance instance(QUuid::createUuid(), kind, WidgetSize::large, 0, 0, 0, 0, std::nullopt, std::nullopt,
                            settings);
    QDateTime now(QDate(2026, 3, 16), QTime(10, 0, 30), Qt::UTC);
    SnapshotClock::setSystemSource([&now] { return now; });
    MinuteCoordinator::shared(); // made before the minute, so that it takes it
    TickCoordinator ticker;
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.tickerReference = &ticker;
    env.animationPace = state.range(1) ? AnimationPace::smooth() : AnimationPace::paused();
    auto host = bench::deskHost(instance, env);
    if (state.range(0) == 3) { // as on the desk, but not a live surface
        ViewEnvironment shown = host->environment();
        shown.isLiveSurface = false;
        host = std::make_unique<WidgetHostView>(instance, false, shown);
        host->resize(host->sizeHint());
        host->show();
    }
    TileContentShadow* shadow = bench::contentShadow(*host);
    if (!shadow) {
        state.SkipWithError("no shadowed content");
        SnapshotClock::setSystemSource({});
        return;
    }
    bench::countShadowedSeconds(state, *shadow, [&] {
        now = now.addSecs(step);
        ticker.fire();
        Cadence::shared().advance(now); // the two seconds' readings, the minutes
    });
    state.SetLabel(kind.toStdString() + (state.range(0) == 3 ? " not live" : "") + (state.range(1) ? " smooth" : " paused"));
    SnapshotClock::setSystemSource({});
}
BENCHMARK(BM_PartUpdateKindSecondOnDesk)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {0, 1}})
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
