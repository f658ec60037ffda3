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

// The street map of the same large tile: its four tiles cut, scaled and
// muted into one 448 × 448 picture. It runs once per area and appearance.
static void BM_RainRadarBaseMapCompose448(benchmark::State& state)
{
    const RainRadarArea berlin{52.52, 13.405, 220, 448, 448, false};
    const MercatorBox box = RainRadarService::box(berlin);
    const int z = MapTiles::zoomFor(box, 448);
    QList<QPair<MapTiles::Tile, QImage>> tiles;
    for (const MapTiles::Tile& t : MapTiles::tilesFor(box, z)) {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(QColor(242, 239, 233));
        QPainter p(&image);
        p.setPen(QPen(QColor(250, 200, 120), 5));
        for (int i = 0; i < 8; ++i)
            p.drawLine(0, i * 37, 256, 256 - i * 29);
        p.fillRect(40, 60, 90, 70, QColor(170, 211, 223));
        p.end();
        tiles << qMakePair(t, image);
    }
    for (auto _ : state) {
        QImage map = MapTiles::compose(box, z, tiles, 448, 448);
        MapTiles::mute(map, state.range(0) != 0);
        benchmark::DoNotOptimize(map);
    }
    state.counters["tiles"] = double(tiles.size());
}
BENCHMARK(BM_RainRadarBaseMapCompose448)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
