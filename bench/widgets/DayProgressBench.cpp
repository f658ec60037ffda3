#include "host/ViewEnvironment.h"
#include "scene/CASceneHostView.h"
#include "scene/Layer.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/dayprogress/DayProgressBody.h"
#include "widgets/dayprogress/DayProgressScene.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

WidgetInstance dayInstance(const WidgetSettings& settings)
{
    WidgetInstance i;
    i.kind = QStringLiteral("dayprogress");
    i.settings = settings;
    return i;
}

// One software frame of a grand Day Progress tile at 2x: the arc scene, the
// texts and the week, month and year bars painted (the budget at 24 fps is 41 ms).
void BM_DayProgressGrandFrame(benchmark::State& state)
{
    TickCoordinator ticker;
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient();
    env.tickerReference = &ticker;
    env.widgetInstance = dayInstance(WidgetSettings{{QStringLiteral("atHour"), QStringLiteral("23")}});
    DayProgressWidgetView view(WidgetSize::grand, env);
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The moving part of a software frame: the grand scene at 2x drawn at a new
// scene time each frame, by night (twinkling sky, shooting stars, moon) or by
// day (breathing glow, turning rays). At 24 fps a core spends 24 x this time per second.
void sceneFrames(benchmark::State& state, const char* atHour)
{
    const WidgetInstance i = dayInstance(WidgetSettings{{QStringLiteral("atHour"), QString::fromLatin1(atHour)}});
    const DayProgressBody body(WidgetSize::grand, QDateTime::currentDateTime(), &i, Theme());
    const DayProgressScene::Moment moment = body.moment();
    const QSizeF size = nominalPoints(WidgetSize::grand);
    QImage img((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        DayProgressScene::drawScene(p, size, WidgetSize::grand, moment, t, Qt::white, false);
        p.end();
        t += 1.0 / 24;
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_DayProgressGrandSceneNight(benchmark::State& state) { sceneFrames(state, "23"); }
void BM_DayProgressGrandSceneDay(benchmark::State& state) { sceneFrames(state, "12"); }

// Ten simulated minutes of a live tile over dusk, one clock tick a second:
// the layer tree is built again only when the minute's values change.
void BM_DayProgressLiveBuildsInTenMinutes(benchmark::State& state)
{
    const QDateTime start(QDate(2026, 6, 1), QTime(19, 55, 30), QTimeZone::systemTimeZone());
    QDateTime now = start;
    SnapshotClock::setSystemSource([&] { return now; });
    double builds = 0;
    for (auto _ : state) {
        now = start;
        TickCoordinator ticker;
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.animationPace = AnimationPace::smooth();
        env.tickerReference = &ticker;
        env.widgetInstance = dayInstance({});
        DayProgressWidgetView view(WidgetSize::large, env);
        view.resize(nominalPoints(WidgetSize::large).toSize());
        const Layer* last = nullptr;
        for (int s = 0; s <= 600; ++s) {
            now = start.addSecs(s);
            ticker.fire();
            const auto& kids = view.layerScene()->controller().root()->sublayers();
            const Layer* first = kids.empty() ? nullptr : kids.front().get();
            if (first != last)
                ++builds;
            last = first;
        }
    }
    SnapshotClock::setSystemSource({});
    state.counters["builds_per_10_min"] = builds / double(state.iterations());
}

// A large live tile's minutes at 1x: each minute the arc moves on and its
// picture (track, progress and glow, horizon, marks) is drawn again; the
// sky and the sun are layers of their own.
void BM_DayProgressLiveArcMinutes(benchmark::State& state)
{
    const WidgetInstance i = dayInstance({});
    const QSizeF size = nominalPoints(WidgetSize::large);
    QImage img(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    const QDateTime start(QDate(2026, 6, 1), QTime(10, 0), QTimeZone::systemTimeZone());
    int minute = 0;
    for (auto _ : state) {
        const DayProgressBody body(WidgetSize::large, start.addSecs(60 * minute++), &i, Theme());
        img.fill(Qt::transparent);
        QPainter p(&img);
        DayProgressScene::drawScene(p, size, WidgetSize::large, body.moment(), 0, Qt::white, true);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_DayProgressLiveArcMinutes)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DayProgressGrandFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayProgressGrandSceneNight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayProgressGrandSceneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayProgressLiveBuildsInTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);
