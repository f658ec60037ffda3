// The glass looks introduction and the More page. The introduction's stage
// renders the preview wallpaper once (counter "wallpaperRenders" per sheet)
// and repaints without rendering it again ("rendersOnRepaint" stays 0).
#include "host/WidgetWallpaper.h"
#include "ui/design/GlassLooksIntroView.h"
#include "ui/design/GlassLooksStage.h"
#include "ui/design/MoreSettingsView.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// A fresh sheet drawn at scale 2, as --snapshot-glassintro does.
void BM_GlassIntroSheet(benchmark::State& state)
{
    int renders = 0;
    for (auto _ : state) {
        qv::WidgetWallpaper::clearCaches();
        qv::GlassLooksIntroView::Setup setup;
        setup.snapshot = true;
        qv::GlassLooksIntroView sheet(std::move(setup));
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        sheet.adjustSize();
        QImage picture(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        sheet.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
        renders += qv::WidgetWallpaper::renderedCount();
    }
    state.counters["wallpaperRenders"] = benchmark::Counter(renders, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GlassIntroSheet)->Unit(benchmark::kMillisecond);

// One stage repainted: no wallpaper render after the first.
void BM_GlassStageRepaint(benchmark::State& state)
{
    qv::WidgetWallpaper::clearCaches();
    qv::GlassLooksStage::Setup setup;
    setup.snapshot = true;
    qv::GlassLooksStage stage(setup);
    const int before = qv::WidgetWallpaper::renderedCount();
    QImage target(stage.size() * 2, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    for (auto _ : state) {
        stage.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["rendersOnRepaint"] = qv::WidgetWallpaper::renderedCount() - before;
}
BENCHMARK(BM_GlassStageRepaint)->Unit(benchmark::kMillisecond);

// The More page built and laid out, with the private stores a capture gets.
void BM_MorePage(benchmark::State& state)
{
    for (auto _ : state) {
        qv::MoreSettingsView page({}, qv::Theme::windowChrome(false, false), false);
        page.resize(412, page.heightForWidth(412) > 0 ? page.heightForWidth(412) : 800);
        benchmark::DoNotOptimize(page.sizeHint());
    }
}
BENCHMARK(BM_MorePage)->Unit(benchmark::kMillisecond);

} // namespace
