// The Custom Widgets page's costs with the desktop's own custom tiles. First
// paint: the page built and drawn once with 20 (aim < 250 ms) and 40 stored
// widgets. Preview: one paint of a large tile's card preview box at its 0.52
// fit (aim < 3 ms): /1 draws the tile anew (a frame), /0 a repaint between frames.
#include "app/CustomDrawing.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/view/CustomWidgetViews.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "ui/custom/CustomWidgetPreviewBox.h"
#include "ui/custom/CustomWidgetsPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A temporary desktop for the page: a store filled with custom widgets, plus the theme, ticker and
// grid that the page needs. The folder comes first because the theme and grid paths are built from
// it during member initialisation, and because members are destroyed in reverse, so it is removed
// last.
struct PageDesk {
    QTemporaryDir dir;
    std::unique_ptr<CustomWidgetStore> store;
    ThemeStore theme{dir.filePath(QStringLiteral("theme.json"))};
    TickCoordinator ticker;
    GridStore grid{dir.filePath(QStringLiteral("grid.json"))};

    // Views and drawing are installed first, then the store is made and registered, and only then
    // are widgets added. The registry and the tile services get a plain pointer; the desk keeps
    // ownership.
    explicit PageDesk(int widgets)
    {
        CustomWidgetViews::install();
        CustomDrawing::install(nullptr);
        CustomWidgetStore::Options o;
        o.filePath = dir.filePath(QStringLiteral("custom-widgets.json"));
        store = std::make_unique<CustomWidgetStore>(o);
        WidgetRegistry::setCustomProvider(store.get());
        ApplicationTileServices::installCustomWidgets(store.get(), nullptr);
        // The widgets differ only in name, so the work per widget is alike at 20 and at 40.
        for (int i = 0; i < widgets; ++i) {
            CustomWidgetDefinition d;
            d.name = QStringLiteral("Widget %1").arg(i);
            d.sizes = {WidgetSize::small, WidgetSize::large};
            CustomRow r;
            r.elements = {CustomElement(CustomElementType::text, QStringLiteral("Load")),
                          CustomElement(CustomElementType::value, QStringLiteral("{cpu}"))};
            d.rows = {r};
            store->add(d);
        }
    }
    // The body runs before the members are destroyed, so both registrations are withdrawn while
    // the store still exists. They are made through static calls, so use one desk at a time.
    ~PageDesk()
    {
        ApplicationTileServices::installCustomWidgets(nullptr, nullptr);
        WidgetRegistry::setCustomProvider(nullptr);
    }
    // The result points into this desk and at the caller's settings, so both must outlive the pane
    // made from it.
    CustomWidgetsPane::Setup setup(AppSettings* settings)
    {
        CustomWidgetsPane::Setup s;
        s.store = store.get();
        s.grid = &grid;
        s.settings = settings;
        s.theme = &theme;
        s.ticker = &ticker;
        s.chrome = Theme::windowChrome(true, false);
        return s;
    }
};

void BM_CustomPageFirstPaint(benchmark::State& state)
{
    PageDesk desk(int(state.range(0)));
    AppSettings settings;
    for (auto _ : state) {
        // Made afresh in each iteration, so the figure covers building the pane, rendering it and
        // tearing it down. The desk and its stored widgets are set up once, outside the timing.
        // The pane is rendered straight into an image and never shown.
        CustomWidgetsPane pane(desk.setup(&settings));
        pane.resize(900, 760);
        QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
        pane.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CustomPageFirstPaint)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_CustomPreviewBoxLargePaint(benchmark::State& state)
{
    PageDesk desk(1);
    AppSettings settings;
    CustomWidgetPreviewBox box({desk.store->widgets().first(), WidgetSize::large, 122, std::nullopt, false, true},
                               {&settings, &desk.theme, &desk.ticker, true});
    box.resize(260, 122);
    // Two pixels per unit: the 260 × 122 box gives a 520 × 244 image.
    QImage image(box.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // Reports 1 if the box says it draws the live tile, otherwise 0, so a reader can tell which
    // kind of drawing the times belong to.
    state.counters["liveTile"] = box.drawsLiveTile() ? 1 : 0;
    // Read once before the loop. With /1 the tile is refreshed ahead of each render and that
    // refresh is timed; with /0 the loop only renders the box again.
    const bool drawTile = state.range(0) != 0;
    for (auto _ : state) {
        if (drawTile)
            box.refreshTile(); // a frame of the tile, not a repaint of the box alone
        box.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CustomPreviewBoxLargePaint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
