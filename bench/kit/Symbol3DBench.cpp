#include "kit/Kit.h"
#include "kit/Layout.h"
#include "kit/Symbol3D.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

// A 20-point 3D symbol laid out once and painted again and again: its relief
// (or, in its own colours, its colour picture) is kept, so only its lay is
// paid per paint.
static void paintKept(benchmark::State& state, const QString& name, bool multicolor)
{
    using namespace qv::kit;
    qv::kit::Layout layout;
    layout.run(ZStack({Symbol3D(name, 20, multicolor).foreground(Fill(Qt::white))}).frame(40, 40), QSizeF(40, 40));
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter p(&image);
        layout.paint(p);
        benchmark::DoNotOptimize(image.constBits());
    }
}

static void BM_Symbol3DPaint20(benchmark::State& state) { paintKept(state, QStringLiteral("star.fill"), false); }
BENCHMARK(BM_Symbol3DPaint20)->Unit(benchmark::kMicrosecond);

// A weather condition in its own colours. Aim: under 0.2 ms a paint.
static void BM_Symbol3DPaintMulticolor20(benchmark::State& state) { paintKept(state, QStringLiteral("cloud.sun.fill"), true); }
BENCHMARK(BM_Symbol3DPaintMulticolor20)->Unit(benchmark::kMicrosecond);

// A 20-point 3D symbol made anew for each paint: a size never drawn before,
// so the relief is made from the symbol's picture (what a tile's first paint,
// or an animated size, pays).
static void BM_Symbol3DPaintNewSize(benchmark::State& state)
{
    using qv::kit::Symbol3DPictures::paint;
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int step = 0;
    for (auto _ : state) {
        const qreal points = 20 + (step++ % 4096) / 4096.0;
        QPainter p(&image);
        paint(p, QStringLiteral("star.fill"), points, QRectF(10, 10, 20, 20), QBrush(Qt::white));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Symbol3DPaintNewSize)->Unit(benchmark::kMicrosecond);
