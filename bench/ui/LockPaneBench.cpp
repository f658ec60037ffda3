// The Lock Screen section's costs. Stills: 24 tiles (the most a lock screen
// shows) drawn again at one minute boundary, on the main thread; the aim is
// under 100 ms, else the renders would be spread over event-loop passes.
// Privacy: "Hide all" and "Safe defaults" over 60 instances, each instance a
// change of its own that the grid store publishes and saves.
#include "model/LockScreenContext.h"
#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/Preferences.h"
#include "time/TickCoordinator.h"
#include "ui/lockscreen/LockPaneEditor.h"
#include "ui/lockscreen/LockPaneGeometry.h"
#include "ui/lockscreen/LockPaneModel.h"

#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

const char* const kStillKinds[] = {"clock", "weather", "battery", "worldclock", "countdown", "timer",
                                   "stopwatch", "dayprogress", "moon", "sun", "system", "network"};

void BM_LockStillsAtAMinute(benchmark::State& state)
{
    QTemporaryDir dir;
    ThemeStore theme(dir.filePath(QStringLiteral("theme.json")));
    TickCoordinator ticker;
    ViewEnvironment env;
    env.themeStore = &theme;
    env.tickerReference = &ticker;
    LockPaneStills stills(env);
    QList<LockPaneStills::Key> keys;
    for (int i = 0; i < 24; ++i) {
        WidgetInstance instance(QUuid::createUuid(), QString::fromLatin1(kStillKinds[i % 12]), i % 2 ? WidgetSize::wide : WidgetSize::small);
        keys.append({instance, LockPaneGeometry::tilePoints(instance.size, 1), 0.5, 2, true, 0, 0});
    }
    qint64 minute = 0;
    for (auto _ : state) {
        ++minute;
        for (LockPaneStills::Key& key : keys) {
            key.minute = minute;
            stills.picture(key);
        }
        stills.renderPending();
    }
    state.counters["renders"] = stills.renders();
}
BENCHMARK(BM_LockStillsAtAMinute)->Unit(benchmark::kMillisecond);

void BM_LockPrivacyAllInstances(benchmark::State& state)
{
    QTemporaryDir dir;
    GridStore grid(dir.filePath(QStringLiteral("grid.json")));
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    GridLayout layout;
    for (int i = 0; i < 60; ++i)
        layout.instances.append(WidgetInstance(QUuid::createUuid(), QString::fromLatin1(kStillKinds[i % 12]), WidgetSize::small, i, 0,
                                               -1, -1, 40.0 * (i % 30), 100.0 * (i / 30 + 1)));
    grid.replaceLayout(layout);
    LockPaneModel model(grid, prefs, [] { return LockScreenContext{}; });
    int publishes = 0;
    QObject::connect(&grid, &GridStore::layoutChanged, [&] { ++publishes; });
    bool hide = true;
    for (auto _ : state) {
        if (hide)
            model.setAll(false);
        else
            model.resetAll();
        hide = !hide;
    }
    state.counters["publishes_per_action"] = benchmark::Counter(publishes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LockPrivacyAllInstances)->Unit(benchmark::kMillisecond);

} // namespace
