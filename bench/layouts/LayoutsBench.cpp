/*
 * Times taking a layout snapshot, resolving it against changed displays, building a diagnostics
 * report and remembering a layout. Each benchmark builds its input through spread() before its
 * timed loop, so only the measured call is paid per iteration.
 */
#include "../../tests/layouts/LayoutsFixture.h"

#include "layouts/DisplayDiagnostics.h"
#include "layouts/LayoutProfileResolver.h"
#include "layouts/TopologyMemory.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::test;

namespace {

const QList<LayoutDisplay> fourDisplays = {
    display("A", 0, 0, 2560, 1440, true), display("B", 2560, 0, 1920, 1080),
    display("C", -1920, 0, 1920, 1080), display("D", 0, 1440, 3840, 2160)};

// Widgets spread over the displays in rows, so neighbours form clusters.
GridLayout spread(int count, const QList<LayoutDisplay>& displays)
{
    // The list of displays must not be empty, since its size is a divisor below.
    GridLayout layout;
    for (int i = 0; i < count; ++i) {
        const QRectF& f = displays[i % displays.size()].visibleFrame;
        // Widgets are dealt to the displays in turn, ten to a row. With four displays, i = 45
        // gives display 1 and k = 11, so column 1, row 1: 150 in from the left edge and 150 down
        // from y + height.
        const int k = i / int(displays.size());
        const double x = f.x() + 20 + (k % 10) * 130;
        const double top = f.y() + f.height() - 20 - (k / 10) * 130;
        layout.instances.append(widget(WidgetSize::small, x, top));
    }
    return layout;
}

void BM_Snapshot300On4(benchmark::State& state)
{
    const GridLayout layout = spread(300, fourDisplays);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutProfileResolver::snapshot(layout, fourDisplays, {}, false));
}
BENCHMARK(BM_Snapshot300On4)->Unit(benchmark::kMillisecond);

void BM_Resolve300(benchmark::State& state)
{
    const GridLayout layout = spread(300, fourDisplays);
    const LayoutProfileSnapshot s = LayoutProfileResolver::snapshot(layout, fourDisplays, {}, false);
    // Narrowing the first display makes the resolved set differ from the one in the snapshot.
    QList<LayoutDisplay> other = fourDisplays;
    other[0].frame.setWidth(1920);
    other[0].visibleFrame.setWidth(1920);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutProfileResolver::resolve(s, other));
}
BENCHMARK(BM_Resolve300)->Unit(benchmark::kMillisecond);

void BM_Report300(benchmark::State& state)
{
    const GridLayout layout = spread(300, fourDisplays);
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplayDiagnostics::report(fourDisplays, layout, 12, "0.1.0", "Linux", false));
}
BENCHMARK(BM_Report300)->Unit(benchmark::kMillisecond);

// Remembering 100 widgets with 12 configurations held: both files written.
void BM_Remember100With12Configurations(benchmark::State& state)
{
    // Declared before memory, so the directory is removed only after memory is destroyed.
    QTemporaryDir dir;
    TopologyMemory memory(dir.filePath("topology.json"), [] { return false; });
    const GridLayout layout = spread(100, fourDisplays);
    for (int i = 0; i < 12; ++i) {
        QList<LayoutDisplay> set = fourDisplays;
        // Ids A0 to A11 make the twelve sets distinct from each other and from the timed set,
        // whose first id is A.
        set[0].id = QStringLiteral("A%1").arg(i);
        memory.remember(layout, set);
    }
    for (auto _ : state)
        memory.remember(layout, fourDisplays);
}
BENCHMARK(BM_Remember100With12Configurations)->Unit(benchmark::kMillisecond);

} // namespace

