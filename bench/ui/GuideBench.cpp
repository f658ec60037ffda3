#include "ui/guide/GuideStage.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One stage frame of a guide step at scale 2, the stage kept between frames
// as the live sheet keeps it (its scaled wallpaper cached); with `keep` (the
// live sheet's frames) what holds its look is laid down from kept pictures.
void stageFrames(benchmark::State& state, bool keep)
{
    QImage image(int(qv::GuideStage::width * 2), int(qv::GuideStage::height * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    qv::GuideStage stage;
    qv::GuideStage::Input in;
    in.step = int(state.range(0));
    in.accent = QColor(10, 132, 255);
    in.keep = keep;
    // Past the pop-ins: the loops that run while the user reads.
    double t = 3;
    for (auto _ : state) {
        in.t = t;
        t += 1.0 / 20;
        QPainter p(&image);
        stage.paint(p, in);
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_GuideStageFrame(benchmark::State& state) { stageFrames(state, false); }
BENCHMARK(BM_GuideStageFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_GuideStageLiveFrame(benchmark::State& state) { stageFrames(state, true); }
BENCHMARK(BM_GuideStageLiveFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
