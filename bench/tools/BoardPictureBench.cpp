/*
 * Times drawing a board of 40 small widgets to a PNG file, with the board and its stores made once
 * before the loop.
 */
#include "look/ThemeStore.h"
#include "time/TickCoordinator.h"
#include "tools/BoardPicture.h"
#include "tools/CaptureStores.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace qv;

namespace {

// A 40-item board drawn at scale 2 and written as PNG; peak memory of the
// process after the runs is reported in MiB.
void BM_BoardPicture40(benchmark::State& state)
{
    auto stores = CaptureStores::make({});
    QTemporaryDir dir;
    LayoutShare::Board board;
    board.app = LayoutShare::appName;
    // Ten columns and four rows at a step of 108, less the last gap of 12, give 1068 x 420.
    board.width = 10 * 108 - 12;
    board.height = 4 * 108 - 12;
    const QStringList kinds{"clock", "weather", "calendar", "battery", "system"};
    // Fills row by row: item 23 is a "battery" in column 3 of row 2, at x 324, y 216.
    for (int i = 0; i < 40; ++i)
        board.items.append({kinds[i % kinds.size()], WidgetSize::small, double(i % 10) * 108, double(i / 10) * 108, {}});
    const QString path = dir.filePath("board.png");
    for (auto _ : state) {
        if (!BoardPicture::render(board, stores->theme.get(), stores->clock.get(), path, 2))
            state.SkipWithError("the picture was not written");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this value in KiB, and it covers the whole process, including cases run earlier.
    state.counters["peakMiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BoardPicture40)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
