#include "host/ViewEnvironment.h"
#include "time/TickCoordinator.h"
#include "widgets/countdown/CountdownWidgetView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One application-clock tick of a large countdown at 2x: a new body for the
// new second (ring, digits and chip) laid out and the tile painted.
void BM_CountdownLargeTick(benchmark::State& state)
{
    TickCoordinator ticker;
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient();
    env.tickerReference = &ticker;
    WidgetInstance i;
    i.kind = QStringLiteral("countdown");
    i.settings = WidgetSettings{{QStringLiteral("target"), QStringLiteral("2099-01-01T00:00:00Z")}};
    env.widgetInstance = i;
    CountdownWidgetView view(WidgetSize::large, env);
    view.show(); // a hidden tile defers its work until it is drawn
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        ticker.fire();
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_CountdownLargeTick)->Unit(benchmark::kMicrosecond);
