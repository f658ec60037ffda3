#include "look/Badge3D.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// One badge from its flat glyph to the lit picture, as the capture mode draws
// it on one core: masks, tracing and the 320-pixel render (aim: under 2 s).
void BM_Badge3DOne(benchmark::State& state)
{
    const QImage flat = qv::Badge3D::flatGlyph(QStringLiteral("weather"), QStringLiteral("cloud.sun.rain"));
    const QColor color = qv::Badge3D::color(QStringLiteral("weather"));
    for (auto _ : state) {
        const QImage picture = qv::Badge3D::render(color, qv::Badge3D::glyphOutlines(flat), qv::Badge3D::kCapturePixels);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_Badge3DOne)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stages apart: where a badge's time goes.
void BM_Badge3DOutlines(benchmark::State& state)
{
    const QImage flat = qv::Badge3D::flatGlyph(QStringLiteral("weather"), QStringLiteral("cloud.sun.rain"));
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::Badge3D::glyphOutlines(flat));
}
BENCHMARK(BM_Badge3DOutlines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
