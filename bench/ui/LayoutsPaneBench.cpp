// The Layouts page with 50 profiles of 60 widgets each and 30 rules: one
// redraw of the whole page (the aim is under 16 ms; each miniature is one
// painter pass), the rebuild of its rows after a change, and a switch between
// two such profiles from the click to grid.json written.
#include "ui/layouts/LayoutMiniatures.h"
#include "ui/layouts/LayoutPaneModel.h"
#include "ui/layouts/LayoutProfilesPane.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;

// Each call makes 60 widgets with fresh ids; the seed only rotates the kinds and shifts one grid
// value, so profiles differ in content but not in load. With seed 1, widget 7 is a tall battery (8
// % 5 = 3, 7 % 4 = 3) with the grid values 2 (22 % 20) and 1 (7 / 4).
GridLayout arrangement(int seed)
{
    GridLayout layout;
    const QList<WidgetSize> sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::tall};
    const QStringList kinds = {QStringLiteral("clock"), QStringLiteral("weather"), QStringLiteral("calendar"),
                               QStringLiteral("battery"), QStringLiteral("notes")};
    for (int i = 0; i < 60; ++i)
        layout.instances.append(WidgetInstance(QUuid::createUuid(), kinds[(i + seed) % kinds.size()], sizes[i % sizes.size()], i, 0,
                                               (i * 3 + seed) % 20, i / 4));
    return layout;
}

// Fills temporary stores before the timed loop starts. The benchmarks declare it ahead of the pane
// built over its stores, so the pane is destroyed first.
struct Fixture {
    std::unique_ptr<TemporaryLayoutStores> stores = LayoutProfilesPane::temporaryStores();
    Fixture()
    {
        for (int p = 0; p < 49; ++p)
            stores->profiles.createProfile(QStringLiteral("Profile %1").arg(p), arrangement(p));
        // Gives the profile that is active an arrangement as well, so it too has 60 widgets to
        // draw.
        stores->profiles.capture(arrangement(99), stores->profiles.activeProfileID(), LayoutDisplay::currentDisplays(), true);
        const QList<LayoutProfile> all = stores->profiles.profiles();
        for (int r = 0; r < 30; ++r) {
            SmartLayoutRule rule = LayoutPaneModel::newRule(all[r % all.size()].id);
            // Six triggers come round five times in 30 rules. Since r % 3 is 0 just when r % 6 is
            // 0 or 3, the rules with those two triggers are the ten switched off; the other twenty
            // stay on.
            rule.trigger = SmartLayoutRule::allTriggers()[r % 6];
            rule.isEnabled = r % 3 != 0;
            stores->rules.add(rule);
        }
    }
};

void BM_LayoutsPageRedraw(benchmark::State& state)
{
    Fixture f;
    LayoutProfilesPane pane(LayoutProfilesPane::storesOf(*f.stores), Theme::appChrome(), false, true, true);
    pane.resize(872, pane.sizeHint().height());
    // Lets show() lay the pane out as a visible widget without a window appearing on screen.
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_LayoutsPageRedraw)->Unit(benchmark::kMillisecond);

// What the window repaints: the page's first 900 points.
void BM_LayoutsPageRedrawWindow(benchmark::State& state)
{
    Fixture f;
    LayoutProfilesPane pane(LayoutProfilesPane::storesOf(*f.stores), Theme::appChrome(), false, true, true);
    pane.resize(872, pane.sizeHint().height());
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    QImage image(872, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The region clips the drawing to the image's 872 by 900, while the pane keeps its full
        // height.
        pane.render(&image, QPoint(), QRegion(0, 0, 872, 900));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_LayoutsPageRedrawWindow)->Unit(benchmark::kMillisecond);

// One miniature of 60 widgets: one painter pass.
void BM_LayoutThumbnailSixty(benchmark::State& state)
{
    const QList<WidgetInstance> instances = arrangement(1).instances;
    QImage image(116, 76, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 the 116 by 76 pixels are the 58 by 38 points painted below.
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter p(&image);
        LayoutThumbnail::paint(p, QRectF(0, 0, 58, 38), instances, true, Qt::blue);
    }
}
BENCHMARK(BM_LayoutThumbnailSixty)->Unit(benchmark::kMicrosecond);

// The pane is neither shown nor rendered here, so painting is not part of the time.
void BM_LayoutsPageRebuild(benchmark::State& state)
{
    Fixture f;
    LayoutProfilesPane pane(LayoutProfilesPane::storesOf(*f.stores), Theme::appChrome(), false, true, true);
    for (auto _ : state)
        pane.refresh();
}
BENCHMARK(BM_LayoutsPageRebuild)->Unit(benchmark::kMillisecond);

void BM_LayoutsSwitchSixtyWidgets(benchmark::State& state)
{
    Fixture f;
    const QUuid a = f.stores->profiles.profiles()[1].id;
    const QUuid b = f.stores->profiles.profiles()[2].id;
    bool toA = true;
    for (auto _ : state) {
        // Alternating between two ids makes each pass ask for a different profile than the pass
        // before.
        f.stores->coordinator.activateProfile(toA ? a : b, true, true);
        toA = !toA;
    }
}
BENCHMARK(BM_LayoutsSwitchSixtyWidgets)->Unit(benchmark::kMillisecond);

} // namespace
