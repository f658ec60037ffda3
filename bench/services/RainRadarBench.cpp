// One DWD radar picture of a large tile (448 × 448) decoded and cleaned of
// its background colours. Aim: at most 10 ms; it runs once per picture.
#include "services/weather/RainRadarService.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

static void BM_RainRadarDecodeAndClean448(benchmark::State& state)
{
    // Grey land, magenta borders and blobs of rain classes, like the server's pictures.
    QImage image(448, 448, QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128, 255));
    QPainter p(&image);
    p.setPen(QPen(QColor(230, 40, 230), 2));
    for (int i = 0; i < 12; ++i)
        p.drawLine(0, i * 37, 448, 448 - i * 29);
    for (int i = 0; i < 40; ++i)
        p.fillRect((i * 53) % 400, (i * 31) % 400, 40, 30, QColor::fromHsv((i * 23) % 300, 200, 230, 100 + i * 3));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    for (auto _ : state) {
        auto cleaned = RainRadarService::cleaned(bytes);
        benchmark::DoNotOptimize(cleaned);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_RainRadarDecodeAndClean448)->Unit(benchmark::kMillisecond);
