#include "host/ViewEnvironment.h"
#include "time/TickCoordinator.h"
#include "widgets/dayprogress/DayProgressWidgetView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One software frame of a grand Day Progress tile at 2x: the arc scene, the
// texts and the week, month and year bars painted (the budget at 24 fps is 41 ms).
void BM_DayProgressGrandFrame(benchmark::State& state)
{
    TickCoordinator ticker;
    ViewEnvironment env;
    env.animationPace = AnimationPace::efficient();
    env.tickerReference = &ticker;
    WidgetInstance i;
    i.kind = QStringLiteral("dayprogress");
    i.settings = WidgetSettings{{QStringLiteral("atHour"), QStringLiteral("23")}};
    env.widgetInstance = i;
    DayProgressWidgetView view(WidgetSize::grand, env);
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_DayProgressGrandFrame)->Unit(benchmark::kMillisecond);
