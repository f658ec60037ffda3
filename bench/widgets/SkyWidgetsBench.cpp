#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/sun/SunWidget.h"
#include "widgets/worldmap/WorldMapPlot.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The grand world map: 2394 dots in 13 fills (aim ≤ 5 ms); drawn once a minute, not on hover.
void BM_WorldMapPlotGrand(benchmark::State& state)
{
    QImage image(688 * 2, 344 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    WorldMapPlot plot;
    plot.minute = WorldMapPlot::minuteOf(QDateTime(QDate(2026, 3, 21), QTime(12, 0), QTimeZone::utc()));
    plot.dayLand = QColor::fromRgbF(0.42f, 0.90f, 0.62f);
    plot.nightLand = QColor(200, 200, 210);
    plot.marker = QColor(255, 204, 0);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        plot.paint(p, QRectF(0, 0, 688, 344));
        ++plot.minute;
    }
}
BENCHMARK(BM_WorldMapPlotGrand)->Unit(benchmark::kMillisecond);

// The sample rain picture at 180×90, never cached: each step is new (aim ≤ 20 ms).
void BM_RainDemoField(benchmark::State& state)
{
    int step = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(RainRadarDemoField::image(step++, 0.5));
}
BENCHMARK(BM_RainDemoField)->Unit(benchmark::kMillisecond);

// One day of the sun tile: three days' times and 97 altitudes (aim < 1 ms).
void BM_SunDay(benchmark::State& state)
{
    const QTimeZone berlin("Europe/Berlin");
    QDateTime now(QDate(2026, 6, 21), QTime(10, 0), berlin);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunWidget::day(now, now, berlin, 52.52, 13.405, 0));
        now = now.addDays(1);
    }
}
BENCHMARK(BM_SunDay)->Unit(benchmark::kMicrosecond);

} // namespace
