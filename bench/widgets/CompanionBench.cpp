#include "widgets/companion/CompanionScene.h"
#include "widgets/companion/CompanionView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The largest companion tile (a 4 × 3 frame) at 2x.
constexpr QSizeF kGrand(446, 338);

// One walking frame with a hunger bubble and a ball in flight at a new scene
// time each frame (the aim at 24 fps is under 2 ms).
void BM_CompanionFrame(benchmark::State& state)
{
    CompanionScene::Frame f;
    f.size = WidgetSize::large;
    f.animate = true;
    f.settings.species = CompanionWidget::Species::fox;
    f.settings.accessory = CompanionWidget::Accessory::glasses;
    f.accent = QColor(10, 132, 255);
    f.caption = true;
    f.wall = 1000;
    f.now = 1000;
    f.fedAt = 0; // hungry
    f.playAt = 996;
    QImage img((kGrand * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    CompanionScene::Sim sim;
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        CompanionScene::render(p, kGrand, t, f, sim);
        p.end();
        t += 1.0 / 24;
        f.wall += 1.0 / 24;
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_CompanionFrame)->Unit(benchmark::kMillisecond);

// Paints of a shown tile over `seconds`, reported a second.
double paintsPerSecond(const ViewEnvironment& env, double seconds)
{
    CompanionView view(WidgetSize::large, env);
    view.resize(204, 204);
    view.show();
    QApplication::processEvents();
    const int before = view.paints();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds * 1000))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return (view.paints() - before) / seconds;
}

WidgetInstance companion()
{
    WidgetInstance i;
    i.id = QUuid::createUuid();
    i.kind = QStringLiteral("companion");
    i.size = WidgetSize::large;
    i.settings = WidgetSettings{{QStringLiteral("growth"), QStringLiteral("0")}, {QStringLiteral("night"), QStringLiteral("0")}};
    return i;
}

// A lively companion at the smooth pace: at most 24 paints a second.
void BM_CompanionLivelyPaints(benchmark::State& state)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = companion();
    for (auto _ : state)
        state.counters["paints_per_s"] = paintsPerSecond(env, 2);
}
BENCHMARK(BM_CompanionLivelyPaints)->Iterations(1)->Unit(benchmark::kMillisecond);

// A still companion (reduce motion) runs no timer: paints counted over 5 s.
void BM_CompanionStillPaints(benchmark::State& state)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.reduceMotion = true;
    env.widgetInstance = companion();
    for (auto _ : state)
        state.counters["paints_per_s"] = paintsPerSecond(env, 5);
}
BENCHMARK(BM_CompanionStillPaints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
