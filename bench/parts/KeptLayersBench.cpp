#include "parts/KeptLayers.h"
#include "parts/PlateMaterial.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <thread>

using namespace qv;

namespace {

// A chart's well behind a large tile's chart (a System sparkline, a Network
// chart) painted every reading over a translucent ground at scale 2: range 0
// paints it in place each time (a new key every paint), range 1 as the tiles
// do (its face and grid lines copied from the second paint on), range 2 as
// in a tile's picture, onto clear pixels. The ground is laid again before
// each paint of range 2: count the well alone (callgrind
// --toggle-collect='*ChartWell::paint*').
void BM_ChartWellEveryReading(benchmark::State& state)
{
    QImage image(700, 420, QImage::Format_ARGB32_Premultiplied);
    const bool clear = state.range(0) == 2;
    image.fill(clear ? QColor(Qt::transparent) : QColor(30, 40, 60, 200));
    image.setDevicePixelRatio(2);
    const bool kept = state.range(0) >= 1;
    int step = 0;
    for (auto _ : state) {
        if (clear)
            image.fill(Qt::transparent);
        QPainter p(&image);
        // A new size every paint is painted in place, as before the wells were kept.
        const double nudge = kept ? 0 : 1e-9 * (++step % 1000);
        ChartWell{8, 2, false}.paint(p, QRectF(10.5, 8, 290 + nudge, 170));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartWellEveryReading)->Arg(0)->Arg(1);
// Counted runs: a fixed number of paints.
BENCHMARK(BM_ChartWellEveryReading)->Arg(2)->Iterations(200);

// A row of 16 separate gradient-shaded wells (the Activity tile's core bars at
// large, scale 1) behind bars that change: range 0 in place, range 1 kept.
void BM_CoreWellsEveryReading(benchmark::State& state)
{
    QImage image(340, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 40, 60, 200));
    const bool kept = state.range(0) == 1;
    int step = 0;
    for (auto _ : state) {
        QPainter p(&image);
        const QRectF r(3.3, 7.7, 300, 40);
        const KeptLayer wells{[&](QPainter& q) {
            QLinearGradient well(0, r.top(), 0, r.bottom());
            well.setColorAt(0, QColor(255, 255, 255, 41));
            well.setColorAt(0.15, QColor(255, 255, 255, 23));
            well.setColorAt(1, QColor(255, 255, 255, 23));
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(well);
            const int n = 16;
            const double gap = 3, w = (r.width() - gap * (n - 1)) / n;
            for (int i = 0; i < n; ++i)
                q.drawRoundedRect(QRectF(r.left() + i * (w + gap), r.top(), w, r.height()), 2, 2);
        }};
        paintKeptLayers(p, kept ? QStringLiteral("cores") : QString::number(++step), r, {wells});
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CoreWellsEveryReading)->Arg(0)->Arg(1);

// The core wells of one tile painted by a thread that has not painted them
// before (a tile's pool picture lands on any of the pool's threads), after
// they were kept on this one: each paint a thread of its own. Count the paint
// alone (callgrind --toggle-collect='*paintKeptLayers*').
void BM_CoreWellsOnAnotherThread(benchmark::State& state)
{
    const QRectF r(3.3, 7.7, 300, 40);
    const KeptLayer wells{[&](QPainter& q) {
        QLinearGradient well(0, r.top(), 0, r.bottom());
        well.setColorAt(0, QColor(255, 255, 255, 41));
        well.setColorAt(1, QColor(255, 255, 255, 23));
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(well);
        const int n = 16;
        const double gap = 3, w = (r.width() - gap * (n - 1)) / n;
        for (int i = 0; i < n; ++i)
            q.drawRoundedRect(QRectF(r.left() + i * (w + gap), r.top(), w, r.height()), 2, 2);
    }};
    const auto paint = [&] {
        QImage image(340, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(30, 40, 60, 200));
        QPainter p(&image);
        paintKeptLayers(p, QStringLiteral("cores on threads"), r, {wells});
        benchmark::DoNotOptimize(image.constBits());
    };
    paint();
    paint();
    for (auto _ : state)
        std::thread(paint).join();
}
BENCHMARK(BM_CoreWellsOnAnotherThread)->Iterations(200);

} // namespace
