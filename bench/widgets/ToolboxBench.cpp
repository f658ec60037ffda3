/*
 * Measures two costs of the toolbox: refreshing its tool states, and painting an awake tile
 * together with the repaints that tile asks for when left alone. Fakes for the desktop and for the
 * keep-awake inhibitor answer within the call, so neither adds waiting of its own. The first
 * benchmark times a refresh up to the service's change signal, which needs a running event loop to
 * arrive. The second renders in the timed loop and counts paint events after it.
 */
#include "host/ViewEnvironment.h"
#include "platform/AwakeInhibitor.h"
#include "services/toolbox/ToolboxService.h"
#include "widgets/toolbox/ToolboxView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <atomic>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A desktop that answers at once: what is measured is the service's own work.
struct InstantTools : DesktopTools {
    bool isAvailable(ToolboxTool) const override { return true; }
    std::optional<bool> darkMode() override { return true; }
    bool setDarkMode(bool) override { return true; }
    std::optional<bool> desktopIconsHidden() override { return false; }
    bool setDesktopIconsHidden(bool) override { return true; }
    std::optional<bool> hiddenFilesShown() override { return false; }
    bool setHiddenFilesShown(bool) override { return true; }
    // Atomic because the volumes are read off the GUI thread.
    std::atomic<int> reads{0};
    QStringList ejectableVolumes() override
    {
        // Readings alternate: the 1st and 3rd find one volume, the 2nd and 4th find two, so no two
        // in a row agree.
        if (++reads % 2)
            return {QStringLiteral("/media/a")};
        return {QStringLiteral("/media/a"), QStringLiteral("/media/b")};
    }
    bool eject(const QString&) override { return true; }
    bool displayOff() override { return true; }
    bool startScreenSaver() override { return true; }
    bool openScreenshot() override { return true; }
};

struct Granting : platform::AwakeInhibitor {
    int next = 0;
    // Calls back before it returns, with ids 1, 2, 3 and so on.
    void acquire(bool, std::function<void(int)> done) override { done(++next); }
    void release(int) override {}
};

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        // Lets the event through: the view still paints, the filter just counts.
        return false;
    }
};

// One refresh of every switch and the ejectable volumes, read off the GUI
// thread and published back on it.
void BM_RefreshEveryToolState(benchmark::State& state)
{
    ToolboxService::Parts parts;
    parts.tools = std::make_shared<InstantTools>();
    ToolboxService service(std::move(parts));
    int changes = 0;
    QObject::connect(&service, &ToolboxService::changed, [&] { ++changes; });
    for (auto _ : state) {
        // Each reading finds another count of volumes, so each one publishes.
        const int before = changes;
        QElapsedTimer t;
        t.start();
        service.refresh();
        // The change is delivered on this thread, so events must be processed here. The 2 s limit
        // ends the wait when nothing is published.
        while (changes == before && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["ejectable"] = service.ejectableCount();
}

// A wideTall tile awake, painted whole at 2x; and the frames the steam asks
// for in a second while awake and while not.
void BM_AwakeTileFrameAndSteam(benchmark::State& state)
{
    Granting inhibitor;
    ToolboxService::Parts parts;
    // The service gets a plain pointer, so the inhibitor is declared before it and destroyed after
    // it.
    parts.inhibitor = &inhibitor;
    ToolboxService service(std::move(parts));
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.services.toolbox = &service;
    WidgetInstance instance;
    instance.kind = QStringLiteral("toolbox");
    instance.size = WidgetSize::wideTall;
    env.widgetInstance = instance;
    ToolboxView view(WidgetSize::wideTall, env);
    view.resize(538, 354);
    view.show();
    view.toggleAwake();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    const auto paintsInASecond = [&] {
        // A new counter for each second measured, so the awake and the off figures both start from
        // zero.
        PaintCounter counter;
        view.installEventFilter(&counter);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view.removeEventFilter(&counter);
        return counter.paints;
    };
    state.counters["paints_awake_1s"] = paintsInASecond();
    view.toggleAwake();
    state.counters["paints_off_1s"] = paintsInASecond();
}

} // namespace

BENCHMARK(BM_RefreshEveryToolState)->Unit(benchmark::kMillisecond);
// A fixed count makes the library run the function once instead of repeating it to find a count,
// and each run spends two seconds counting paints.
BENCHMARK(BM_AwakeTileFrameAndSteam)->Unit(benchmark::kMillisecond)->Iterations(20);
