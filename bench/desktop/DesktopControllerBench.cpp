/*
 * Times the desktop controller's passes and two geometry helpers that run beside it. Four of the
 * benchmarks build a Desk, which wires a controller to its stores and to in-memory panels, shows
 * it and drains the event loop before timing starts. They then call the controller directly, or
 * change the grid and deliver the posted events so that the resulting pass falls inside the
 * measured time. The drag and occlusion benchmarks need no controller and feed fixed geometry to
 * the snapping and covering code.
 */
#include "../../tests/desktop/FakePanel.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopPanel.h"
#include "desktop/PanelGeometry.h"
#include "desktop/PanelOcclusion.h"
#include "desktop/WidgetDesktopRoot.h"
#include "desktop/SurfaceViewModel.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace qv;
using qv::test::FakePanel;

namespace {

// A visible controller over `instances`, with in-memory panels.
struct Desk {
    // On a memory file system where there is one: the store's disk writes are not what is measured.
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/qv-bench-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/qv-bench-XXXXXX")};
    // Members are torn down in reverse order, so keep this one: prefs and grid use files inside
    // dir, settings is built on prefs, and grid holds a pointer to screens.
    FakeScreenProvider screens;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{prefs, {}};
    GridStore grid{dir.filePath(QStringLiteral("grid.json"))};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    TickCoordinator ticker;
    SurfaceViewModel surface;
    std::vector<std::unique_ptr<FakePanel>> owned;
    // Made in the constructor body and not here, because grid needs its screen provider first.
    std::unique_ptr<DesktopController> controller;

    // Real root views in memory panels: what each panel does on a change counts.
    std::vector<std::unique_ptr<WidgetDesktopRoot>> roots;

    explicit Desk(const QList<WidgetInstance>& instances, bool withRoots = false)
    {
        screens.list = {{QStringLiteral("main"), QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1440)}};
        grid.setScreenProvider(&screens);
        controller = std::make_unique<DesktopController>(theme, ticker, grid, surface, settings);
        controller->topology().setScreens(&screens);
        controller->tasks().setManual(true);
        // Cuts the connections from the ticker to the controller, so that ticks start no work of
        // their own during a measurement. It affects only connections that already exist, hence
        // its place after the construction.
        QObject::disconnect(&ticker, nullptr, controller.get(), nullptr);
        // Has to be set before show(), so that the panels come from here. The lambda keeps `this`,
        // so a Desk must stay at the address it was built at.
        controller->panels().setFactory([this, withRoots](DesktopController& c, const WidgetInstance&, PanelState& s) {
            if (withRoots)
                roots.push_back(std::make_unique<WidgetDesktopRoot>(c, s));
            // The panel stays owned by this list, where a benchmark can read its counters; the
            // controller receives a pointer to it.
            owned.push_back(std::make_unique<FakePanel>());
            return PanelWindowPtr(owned.back().get());
        });
        GridLayout layout;
        layout.instances = instances;
        grid.replaceLayout(layout);
        controller->show();
        // Lets work queued by show(), and work queued by that work in turn, run before timing. Ten
        // rounds is a fixed number, not a test that the queue is empty.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    ~Desk()
    {
        // The views were built on the controller and its panel states, so they go first. The
        // panels in `owned` are destroyed only after this body, and so outlive the controller.
        roots.clear();
        controller.reset();
    }
};

// Each call makes a fresh id, so widgets at equal positions remain distinct. Both coordinates are
// set, which lets callers dereference them.
WidgetInstance smallAt(double x, double y, const QString& kind = QStringLiteral("clock"))
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small);
    i.posX = x;
    i.posY = y;
    return i;
}

void BM_SyncUnchanged100(benchmark::State& state)
{
    QList<WidgetInstance> instances;
    // Five rows of twenty, 120 apart, filled upwards from y 1400: i = 23 lands at (400, 1280).
    for (int i = 0; i < 100; ++i)
        instances.append(smallAt(40 + (i % 20) * 120, 1400 - (i / 20) * 120));
    Desk desk(instances);
    // Setup has already called the windows, so the counts start again from zero here.
    for (auto& p : desk.owned)
        p->windowCalls = 0;
    for (auto _ : state)
        desk.controller->sync();
    int calls = 0;
    for (auto& p : desk.owned)
        calls += p->windowCalls;
    // The total over all iterations of the run, not a mean: 0 means that no pass touched a window.
    state.counters["windowCalls"] = calls;
}
BENCHMARK(BM_SyncUnchanged100)->Unit(benchmark::kMicrosecond);

// `n` small widgets in rows of fifteen, clear of each other.
QList<WidgetInstance> rows(int n)
{
    QList<WidgetInstance> out;
    // i = 17 gives column 2 of the second row: (360, 1240). With n = 120 the eighth row lies at y
    // 280, still on the screen.
    for (int i = 0; i < n; ++i)
        out.append(smallAt(40 + (i % 15) * 160, 1400 - (i / 15) * 160));
    return out;
}

// One grid change (a widget moved) and the pass it starts, with N panels that
// each hold a root view: the cost should grow linearly with N.
void BM_OneChangeSync(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QList<WidgetInstance> instances = rows(n);
    Desk desk(instances, true);
    // Needs n of at least 1, as last() may not be called on an empty list.
    const QUuid moved = instances.last().id;
    const double x = *instances.last().posX, y = *instances.last().posY;
    bool down = false;
    for (auto _ : state) {
        // Two points down and back: clear of every neighbour.
        down = !down;
        // The target alternates, 1398 and 1400 for n = 15, so that every iteration is a real
        // change; a constant target would change nothing after the first.
        desk.grid.updatePosition(moved, x, down ? y - 2 : y);
        // Delivers what the change posted now, inside the timed iteration, without returning to
        // the event loop.
        QCoreApplication::sendPostedEvents();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_OneChangeSync)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Complexity()->Unit(benchmark::kMicrosecond);

// One publication of the arrangement with nothing changed (what any other
// store write costs the desktop): the store's own work left out.
void BM_PublicationPass(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QList<WidgetInstance> instances = rows(n);
    Desk desk(instances, true);
    for (auto _ : state) {
        emit desk.grid.layoutChanged();
        QCoreApplication::sendPostedEvents();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_PublicationPass)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_AdvanceStacks10(benchmark::State& state)
{
    QList<WidgetInstance> instances;
    for (int s = 0; s < 10; ++s) {
        for (const char* kind : {"calendar", "battery", "clock"})
            instances.append(smallAt(40 + s * 120, 1400, QString::fromLatin1(kind)));
    }
    Desk desk(instances);
    // Each group of three shares one spot, and its second and third join the first: for s = 2,
    // widgets 7 and 8 are stacked onto 6.
    for (int s = 0; s < 10; ++s) {
        desk.grid.groupIntoStack(instances[s * 3 + 1].id, instances[s * 3].id);
        desk.grid.groupIntoStack(instances[s * 3 + 2].id, instances[s * 3].id);
    }
    // The time passed in rises by 1 per iteration, starting at 1001, so no two calls in a run see
    // the same moment.
    double t = 1000;
    for (auto _ : state)
        desk.controller->stacks().advance(t += 1);
}
BENCHMARK(BM_AdvanceStacks10)->Unit(benchmark::kMicrosecond);

void BM_DragStep100Candidates(benchmark::State& state)
{
    DesktopPanel panel;
    panel.resize(140, 140);
    panel.snapMargin = PanelGeometry::margin;
    QList<QRectF> candidates;
    for (int i = 0; i < 100; ++i)
        candidates.append(QRectF(40 + (i % 10) * 130, 100 + (i / 10) * 130, 96, 96));
    panel.callbacks.snapCandidates = [&] { return candidates; };
    PanelPressRouter router;
    // The router needs a press before the moves that follow; it is made once, so the loop times
    // moves alone.
    router.press({QPointF(500, 500), QPointF(400, 400), false, false, false, false});
    double x = 500;
    for (auto _ : state) {
        // Sweeps x from 500 to 1207 in steps of 7, then starts over, so that successive steps meet
        // different candidates.
        x = x > 1200 ? 500 : x + 7;
        benchmark::DoNotOptimize(router.move({x, 520}, false, [&](QPointF p) { return panel.snapped(p); }));
    }
}
BENCHMARK(BM_DragStep100Candidates)->Unit(benchmark::kMicrosecond);

void BM_OcclusionPass60Windows(benchmark::State& state)
{
    QList<platform::ListedWindow> stacking;
    QSet<quint32> own;
    // The four own panels are listed ahead of the other windows and named in `own` as well, so the
    // pass must tell them from foreign windows.
    for (quint32 i = 1; i <= 4; ++i) {
        stacking.append({i, QRect(), false, false, 0, 1});
        own.insert(i);
    }
    // Windows are 420 by 300 but only 150 and 140 apart, so neighbours overlap heavily.
    for (quint32 i = 0; i < 60; ++i)
        stacking.append({100 + i, QRect(int(i % 10) * 150, int(i / 10) * 140, 420, 300), true, false, 0, 1});
    for (auto _ : state) {
        // One iteration asks about all four panels, so the reported time covers four tests.
        for (quint32 panel = 1; panel <= 4; ++panel)
            benchmark::DoNotOptimize(
                PanelOcclusion::isOccluded(panel, QRect(18 + int(panel) * 220, 18, 248, 248), stacking, own));
    }
}
BENCHMARK(BM_OcclusionPass60Windows)->Unit(benchmark::kMicrosecond);

} // namespace
