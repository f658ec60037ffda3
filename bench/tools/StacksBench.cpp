#include "look/ThemeStore.h"
#include "time/PacedClock.h"
#include "time/PacedTimelineView.h"
#include "tools/BoardPicture.h"
#include "tools/CaptureStores.h"
#include "ui/lockscreen/LockIntroScenes.h"
#include "ui/lockscreen/LockIntroSheet.h"
#include "ui/stacks/StackDemoLoop.h"
#include "ui/stacks/StackDemoPhase.h"
#include "ui/stacks/StackDemoView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The stacks pane's demonstration over one simulated minute: its timer fires
// every 1/30 s on a fake wall clock; paints are counted in the moving
// stretches and outside them. The wall time per iteration is the cost of a
// minute of demonstration on this machine.
void BM_StackDemoMinute(benchmark::State& state)
{
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    PacedClock::setTimeSource([&now] { return now; });
    double movingPaints = 0, stillPaints = 0, movingSeconds = 0;
    for (auto _ : state) {
        StackDemoLoop loop(0.9, nullptr, nullptr);
        loop.resize(600, 256);
        loop.show();
        QCoreApplication::processEvents();
        for (int frame = 0; frame < 60 * 30; ++frame) {
            now = now.addMSecs(33);
            const bool moving = StackDemoPhase::moving(StackDemoPhase::referenceSeconds(now));
            const long long before = StackDemoView::paintCount();
            loop.timeline()->clock().fire();
            QCoreApplication::processEvents();
            const long long painted = StackDemoView::paintCount() - before;
            (moving ? movingPaints : stillPaints) += double(painted);
            if (moving)
                movingSeconds += 0.033;
        }
    }
    PacedClock::setTimeSource({});
    state.counters["paintsPerMovingSecond"] = movingSeconds > 0 ? movingPaints / movingSeconds : 0;
    state.counters["paintsWhileStill"] = stillPaints / double(state.iterations());
}
BENCHMARK(BM_StackDemoMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Share Picture…": a 20-widget board drawn at scale 2 and written, on the
// main thread; the time is how long the window is blocked.
void BM_SharePicture20(benchmark::State& state)
{
    auto stores = CaptureStores::make({});
    QTemporaryDir dir;
    LayoutShare::Board board;
    board.app = LayoutShare::appName;
    board.width = 5 * 108 - 12;
    board.height = 4 * 108 - 12;
    const QStringList kinds{"clock", "weather", "calendar", "battery", "system"};
    for (int i = 0; i < 20; ++i)
        board.items.append({kinds[i % kinds.size()], WidgetSize::small, double(i % 5) * 108, double(i / 5) * 108, {}});
    const QString path = dir.filePath("Quorvane Desktop.png");
    for (auto _ : state) {
        if (!BoardPicture::render(board, stores->theme.get(), stores->clock.get(), path, 2))
            state.SkipWithError("the picture was not written");
    }
}
BENCHMARK(BM_SharePicture20)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of an intro scene at scale 2, and the intro's stage over ten
// simulated seconds: at most 20 paints a second moving, none in still mode.
void BM_LockIntroStageFrame(benchmark::State& state)
{
    LockIntroStage::Setup setup;
    setup.accent = QColor(10, 132, 255);
    LockIntroStage stage(setup);
    stage.resize(580, LockIntroStage::height);
    stage.setPage(int(state.range(0)));
    QImage image(1160, 2 * LockIntroStage::height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double t = 800'000'000;
    for (auto _ : state) {
        stage.setTime(t += 0.05);
        stage.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LockIntroStageFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_LockIntroTenSeconds(benchmark::State& state)
{
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    PacedClock::setTimeSource([&now] { return now; });
    const bool still = state.range(0) == 1;
    double paints = 0;
    for (auto _ : state) {
        LockIntroSheet::Setup setup;
        setup.reduceMotion = still;
        LockIntroSheet sheet(setup);
        sheet.show();
        QCoreApplication::processEvents();
        long long before = LockIntroStage::paintCount();
        for (int tick = 0; tick < 11 * 60; ++tick) { // a 60 Hz wall clock: one second to settle, then ten
            if (tick == 60)
                before = LockIntroStage::paintCount();
            now = now.addMSecs(16);
            if (tick % 3 == 0) // the timeline's 0.05 s timer
                sheet.timeline()->clock().fire();
            QCoreApplication::processEvents();
        }
        paints += double(LockIntroStage::paintCount() - before);
    }
    PacedClock::setTimeSource({});
    state.counters["paintsPerSecond"] = paints / double(state.iterations()) / 10;
}
BENCHMARK(BM_LockIntroTenSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
