#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "ui/whatsnew/WhatsNewPager.h"
#include "ui/whatsnew/WhatsNewView.h"
#include "ui/whatsnew/scenes/UpdatePreviewScene.h"
#include "widgets/WidgetViews.h"

#include <QImage>
#include <QPainter>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

qv::ViewEnvironment stageEnvironment(qv::ThemeStore& store)
{
    qv::ViewEnvironment env;
    env.themeStore = &store;
    env.snapshotMode = true;
    env.showsDemoContent = true;
    env.glassLiquidOverride = true;
    env.glassClearOverride = false;
    env.glassStrengthOverride = 0.7;
    env.glassTintOverride = qv::GlassTint::dark;
    env.colorScheme = qv::ColorScheme::dark;
    return env;
}

// A page (the benchmark's argument: of the window's list, or of every page
// by name when `everyPage`) on a stage picture at scale 2.
struct PageStage {
    qv::ThemeStore store{qv::ThemeStore::Illustration{}, qv::Theme::defaultTheme()};
    qv::WhatsNewPage slide;
    QImage image{1280, 660, QImage::Format_ARGB32_Premultiplied};

    explicit PageStage(benchmark::State& state, bool everyPage = false)
        : slide(everyPage ? qv::WhatsNewPage::all().at(int(state.range(0)))
                          : qv::WhatsNewPage(qv::WhatsNewPager::pageList(false).at(int(state.range(0)))))
    {
        qv::registerBuiltInWidgetViews();
        image.setDevicePixelRatio(2);
        state.SetLabel(slide.name().toStdString());
    }
    std::unique_ptr<qv::UpdatePreviewScene> scene()
    {
        return std::make_unique<qv::UpdatePreviewScene>(slide, qv::Theme::defaultTheme(), stageEnvironment(store));
    }
    void paint(qv::UpdatePreviewScene& scene)
    {
        QPainter p(&image);
        scene.paint(p);
        benchmark::DoNotOptimize(image.constBits());
    }
};

// One What's New page's scene built and painted offscreen at scale 2, as a
// page change does.
void BM_WhatsNewPageBuildAndPaint(benchmark::State& state)
{
    PageStage stage(state);
    for (auto _ : state)
        stage.paint(*stage.scene());
}
BENCHMARK(BM_WhatsNewPageBuildAndPaint)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// Every catalogue case and fixed page by name, built and painted once.
void BM_WhatsNewEveryPageBuildAndPaint(benchmark::State& state)
{
    PageStage stage(state, true);
    for (auto _ : state)
        stage.paint(*stage.scene());
}
BENCHMARK(BM_WhatsNewEveryPageBuildAndPaint)->DenseRange(0, 58)->Unit(benchmark::kMillisecond);

// One frame of a page's scene once built: what the live stage repaints.
void BM_WhatsNewPageFrame(benchmark::State& state)
{
    PageStage stage(state);
    const auto scene = stage.scene();
    for (auto _ : state)
        stage.paint(*scene);
}
BENCHMARK(BM_WhatsNewPageFrame)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The whole window drawn at scale 2 on a page (the picture mode's work
// without the file), and the scenes a walk through every page builds.
void BM_WhatsNewWindowPicture(benchmark::State& state)
{
    qv::registerBuiltInWidgetViews();
    for (auto _ : state) {
        qv::WhatsNewView::Setup setup;
        setup.initialPage = state.range(0);
        setup.still = true;
        qv::WhatsNewView view(setup);
        QImage image(view.sizeHint() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WhatsNewWindowPicture)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_WhatsNewWalkBuildsOneScenePerPage(benchmark::State& state)
{
    qv::registerBuiltInWidgetViews();
    long long built = 0;
    for (auto _ : state) {
        qv::WhatsNewView::Setup setup;
        setup.reduceMotion = true;
        qv::WhatsNewView view(setup);
        const long long before = qv::UpdatePreviewScene::builds();
        for (int page = 1; page < view.pager().count(); ++page)
            view.pressPrimary();
        built = qv::UpdatePreviewScene::builds() - before;
    }
    state.counters["scenes_per_7_moves"] = double(built);
}
BENCHMARK(BM_WhatsNewWalkBuildsOneScenePerPage)->Unit(benchmark::kMillisecond);

} // namespace
