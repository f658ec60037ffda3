#include "ui/guide/GuideStage.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One stage frame of a guide step at scale 2, the stage kept between frames
// as the live sheet keeps it (its scaled wallpaper cached).
void BM_GuideStageFrame(benchmark::State& state)
{
    QImage image(int(qv::GuideStage::width * 2), int(qv::GuideStage::height * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    qv::GuideStage stage;
    qv::GuideStage::Input in;
    in.step = int(state.range(0));
    in.accent = QColor(10, 132, 255);
    double t = 0;
    for (auto _ : state) {
        in.t = t;
        t += 1.0 / 60;
        QPainter p(&image);
        stage.paint(p, in);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GuideStageFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
