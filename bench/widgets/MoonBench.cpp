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

} // namespace
