// The GitHub tile's contribution heat map: the 26 × 7 grid painted at 2x
// into a large tile's grid area (aim under 1 ms), and the whole large tile.
#include "host/ViewEnvironment.h"
#include "widgets/github/GitHubView.h"
#include "widgets/github/GitHubWidget.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Times two paints into premultiplied images that are allocated once before the loop, so each
// iteration measures only clearing and drawing, and DoNotOptimize keeps the compiler from dropping
// the pixels as unused.
void BM_GitHubHeatmap26Weeks(benchmark::State& state)
{
    QList<QList<int>> weeks;
    for (int w = 0; w < 26; ++w) {
        QList<int> days;
        // Counts cycle through 0 to 8 across week boundaries: week 0 holds 0 to 6, week 1 holds 7,
        // 8, 0, 1, 2, 3, 4.
        for (int d = 0; d < 7; ++d)
            days << (w * 7 + d) % 9;
        weeks << days;
    }
    QImage image(QSize(324, 90) * 2, QImage::Format_ARGB32_Premultiplied);
    // The 648 × 180 pixels are now addressed as 324 × 90 logical units, so the rectangle below
    // needs no scaling.
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        GitHubWidget::paintHeatmap(p, QRectF(0, 0, 324, 87), weeks, QColor(80, 200, 110), QColor(255, 255, 255, 23));
        // Finishes drawing before the pixels are read.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GitHubHeatmap26Weeks)->Unit(benchmark::kMicrosecond);

void BM_GitHubLargeTile(benchmark::State& state)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance instance;
    instance.kind = GitHubWidget::kind;
    instance.size = WidgetSize::large;
    env.widgetInstance = instance;
    GitHubView view(WidgetSize::large, env);
    view.resize(344, 344);
    QImage image(QSize(344, 344) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Without clearing, translucent pixels would build up over the previous iteration's.
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GitHubLargeTile)->Unit(benchmark::kMicrosecond);

} // namespace
