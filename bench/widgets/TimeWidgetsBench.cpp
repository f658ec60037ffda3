#include "../BenchDesk.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "time/Cadence.h"
#include "time/MinuteCoordinator.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"
#include "widgets/worldclock/DialHandsView.h"
#include "widgets/worldclock/WorldClockSettingsView.h"
#include "widgets/worldclock/WorldClockView.h"
#include "widgets/yearprogress/YearProgressView.h"

#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment timeWidgetEnvironment(TickCoordinator* ticker)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient(); // hands redrawn at the clock's ticks
    env.tickerReference = ticker;
    return env;
}

// The grand world clock's minute: the twelve cities' texts and layout built
// again, and the whole tile painted at 2x.
void BM_GrandWorldClockMinute(benchmark::State& state)
{
    TickCoordinator ticker;
    const ViewEnvironment env = timeWidgetEnvironment(&ticker);
    WorldClockView view(WidgetSize::grand, env);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One tick of the grand world clock hosted as on the desktop at 2x: the
// twelve dials' hands move on the layer above the content, and what they ask
// to repaint is painted, as the window's backing store would: the glass
// under them, the content's kept picture and shadow, the hands.
void BM_GrandWorldClockTick(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    TickCoordinator ticker;
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = QStringLiteral("worldclock");
    instance.size = WidgetSize::grand;
    WidgetHostView host(instance, false, timeWidgetEnvironment(&ticker));
    host.resize(host.sizeHint());
    host.show();
    auto* clock = qobject_cast<WorldClockView*>(host.contentView());
    if (!clock || clock->handViews().isEmpty()) {
        state.SkipWithError("no hands above the content");
        return;
    }
    QImage img(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    host.render(&img);
    QRegion moved;
    for (DialHandsView* hands : clock->handViews())
        moved += QRect(hands->parentWidget()->mapTo(&host, hands->pos()), hands->size());
    auto* shadow = qobject_cast<TileContentShadow*>(clock->graphicsEffect());
    const int blurs = shadow ? shadow->blurs() : 0;
    for (auto _ : state) {
        ticker.fire();
        host.render(&img, moved.boundingRect().topLeft(), moved);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["dials"] = double(clock->handViews().size());
    state.counters["content_blurs"] = shadow ? shadow->blurs() - blurs : -1;
}

// One second of the bare grand world clock: the twelve dials' squares repainted.
void BM_GrandWorldClockSecond(benchmark::State& state)
{
    TickCoordinator ticker;
    WorldClockView view(WidgetSize::grand, timeWidgetEnvironment(&ticker));
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    QRegion dials;
    for (const QRectF& r : view.dialRects())
        dials += r.toAlignedRect().adjusted(-2, -2, 2, 2);
    for (auto _ : state) {
        ticker.fire();
        view.render(&img, QPoint(), dials);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["dials"] = double(view.dialRects().size());
}

// The settings search for one keystroke over the whole zone catalogue.
void BM_WorldClockMatchesPerKeystroke(benchmark::State& state)
{
    const QStringList listed{QStringLiteral("Asia/Tokyo")};
    for (auto _ : state)
        benchmark::DoNotOptimize(WorldClockSettingsView::matches(QStringLiteral("new"), listed));
}

// The large year progress tile's four rows laid out and painted at 2x.
void BM_YearProgressAllSpansPaint(benchmark::State& state)
{
    TickCoordinator ticker;
    const ViewEnvironment env = timeWidgetEnvironment(&ticker);
    YearProgressView view(WidgetSize::large, env);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// A new minute on the large year progress tile hosted as on the desktop, its
// repaint through the window done: the minutes alternate between two that
// show other figures (10:04 and 10:06) or, with the argument 1, another lit
// segment of the day (10:59 and 11:01). Under callgrind the counts are zeroed
// before the iterations and dumped after them as "yearprogress figures" or
// "yearprogress segment": divided by the iterations, a minute's own.
void BM_YearProgressMinuteOnDesk(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    const bool segment = state.range(0) != 0;
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = QStringLiteral("yearprogress");
    instance.size = WidgetSize::large;
    TickCoordinator ticker;
    ViewEnvironment env = timeWidgetEnvironment(&ticker);
    env.animationPace = AnimationPace::paused();
    const QDate day(2026, 3, 16);
    const QDateTime minutes[] = {QDateTime(day, segment ? QTime(10, 59) : QTime(10, 4)),
                                 QDateTime(day, segment ? QTime(11, 1) : QTime(10, 6))};
    // The system clock stands before the minutes handed, so that each shows.
    SnapshotClock::setSystemSource([day] { return QDateTime(day, QTime(0, 0)); });
    MinuteCoordinator::shared(); // made before the minute, so that it takes it
    emit Cadence::shared().minutes(minutes[1]);
    const auto host = bench::deskHost(instance, env);
    auto* view = qobject_cast<YearProgressView*>(host->contentView());
    if (!view) {
        state.SkipWithError("no year progress tile");
        return;
    }
    bench::settleEvents();
    // A minute shown keeps the frame it draws.
    for (const QDateTime& t : minutes) {
        emit Cadence::shared().minutes(t);
        QCoreApplication::processEvents();
    }
    const int layouts = view->layouts();
    int i = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        emit Cadence::shared().minutes(minutes[i++ % 2]);
        QCoreApplication::processEvents();
    }
    CALLGRIND_DUMP_STATS_AT(segment ? "yearprogress segment" : "yearprogress figures");
    state.counters["layouts"] = double(view->layouts() - layouts) / double(state.iterations());
    SnapshotClock::setSystemSource({});
}

} // namespace

BENCHMARK(BM_YearProgressMinuteOnDesk)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrandWorldClockMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrandWorldClockSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrandWorldClockTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldClockMatchesPerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearProgressAllSpansPaint)->Unit(benchmark::kMillisecond);
