#include "platform/BatteryReader.h"
#include "widgets/battery/LiquidBattery.h"
#include "widgets/energy/EnergyWidget.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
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

// The Energy chart over a full ledger of 361 samples, a gap every 40 (aim ≤ 1 ms).
void BM_EnergyChart(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    QList<EnergyLedger::Sample> samples;
    for (int i = 0; i < EnergyLedger::maxSamples; ++i)
        samples.push_back({now.addMSecs(qint64((i - 360) * 9850) - (i % 40 == 0 ? 30000 : 0)), 8.0 + (i % 17)});
    QImage image(300 * 2, 120 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const QColor ink = QColor::fromRgbF(0.96f, 0.66f, 0.14f);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        EnergyWidget::paintChart(p, QRectF(3, 3, 294, 114), EnergyWidget::liveChart(samples, now), ink);
    }
}
BENCHMARK(BM_EnergyChart)->Unit(benchmark::kMillisecond);

} // namespace
