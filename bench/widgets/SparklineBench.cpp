// A week line of 56 points painted at 2x with its hover label (aim: at most 1 ms).
#include "parts/Sparkline.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qv;

static void BM_Sparkline56At2x(benchmark::State& state)
{
    QVector<double> values;
    // A wave of height 900 on a climb of 13 a point: it starts at 64000 and ends near 64945 at i =
    // 55.
    for (int i = 0; i < 56; ++i)
        values << 64000 + 900 * std::sin(i / 6.0) + 13 * i;
    const Sparkline line = *Sparkline::make(values, values.first(), QColor::fromRgbF(0.2f, 0.84f, 0.35f), QStringLiteral("USD"));
    QImage image(2 * 240, 2 * 60, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const bool hovered = state.range(0) != 0;
    for (auto _ : state) {
        // The image is reused, so the last frame is cleared first, and the clearing counts in the
        // time.
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Argument 1 hovers index 30; argument 0 passes no index.
        line.paint(p, QRectF(0, 0, 240, 60), hovered ? std::optional<int>(30) : std::nullopt);
    }
}
BENCHMARK(BM_Sparkline56At2x)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
