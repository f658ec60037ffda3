#include "host/ViewEnvironment.h"
#include "parts/NightSky.h"
#include "scene/SceneModelCache.h"
#include "time/PacedTimelineView.h"
#include "time/TickCoordinator.h"
#include "widgets/moon/MoonView.h"

#include <QImage>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One software frame of a large Moon tile at 2x on the timeline path: sky,
// disc with its halo, texts, cycle strip and veil (aim at most 4 ms; 12 fps).
// Frames after the first reuse the disc's face and the scenes' sprites.
// The "skies" counter is how many sky models were composed: once per key.
void BM_MoonLargeFrame(benchmark::State& state)
{
    TickCoordinator ticker;
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient();
    env.tickerReference = &ticker;
    // Sample content: the Berlin coordinate, and no weather request leaves the machine.
    env.showsDemoContent = true;
    env.pinnedTime = QDateTime(QDate(2026, 3, 10), QTime(21, 0), QTimeZone("Europe/Berlin"));
    WidgetInstance instance;
    instance.kind = QStringLiteral("moon");
    env.widgetInstance = instance;
    // Counted from a cold cache: each of the two skies (stars, veil) is composed once, however many frames.
    SceneModelCache::clear();
    const int before = NightSky::madeCount();
    MoonView view(WidgetSize::large, env);
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["skies"] = NightSky::madeCount() - before;
}
BENCHMARK(BM_MoonLargeFrame)->Unit(benchmark::kMillisecond);

// A large Moon's minute on a live desktop at the paused pace (halo and sky in
// layers, the pointer away): the relayout at the next minute and the tile's
// repaint at 1x onto clear pixels, as the desktop's content is painted.
void BM_MoonMinuteOnLiveDesk(benchmark::State& state)
{
    TickCoordinator ticker;
    const auto envAt = [&](const QDateTime& at) {
        ViewEnvironment env;
        env.animationPace = AnimationPace::paused();
        env.isLiveSurface = true;
        env.tickerReference = &ticker;
        env.showsDemoContent = true;
        env.pinnedTime = at;
        WidgetInstance instance;
        instance.kind = QStringLiteral("moon");
        env.widgetInstance = instance;
        return env;
    };
    QDateTime at(QDate(2026, 3, 10), QTime(21, 0), QTimeZone("Europe/Berlin"));
    MoonView view(WidgetSize::large, envAt(at));
    QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    view.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    for (auto _ : state) {
        at = at.addSecs(60);
        view.setEnvironment(envAt(at));
        img.fill(Qt::transparent);
        view.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_MoonMinuteOnLiveDesk)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
