#include "platform/BatteryReader.h"
#include "widgets/battery/LiquidBattery.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One frame of the large liquid cell, charging, with bubbles and ticks (aim ≤ 2 ms).
void BM_LiquidCellLarge(benchmark::State& state)
{
    QImage image(320 * 2, 62 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    LiquidBattery cell;
    cell.percent = 62;
    cell.isCharging = true;
    cell.tint = QColor::fromRgbF(0.24f, 0.81f, 0.43f);
    cell.orientation = LiquidBattery::Orientation::horizontal;
    cell.showTicks = true;
    double t = 137;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        cell.paint(p, QRectF(0, 0, 320, 62), t);
        t += 0.05;
    }
}
BENCHMARK(BM_LiquidCellLarge)->Unit(benchmark::kMillisecond);

// The tile's reading on every tick: UPower's cached state or the kernel's files (aim ≤ 0.2 ms).
void BM_BatteryRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BatteryReader::read());
}
BENCHMARK(BM_BatteryRead)->Unit(benchmark::kMicrosecond);

} // namespace
