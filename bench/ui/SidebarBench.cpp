// The settings window's sidebar: the whole list rebuilt (the catalogue of
// every kind, and the hits of a short query), and the search behind a
// keystroke over every kind, 500 custom widgets and 50 stacks on the desktop.
#include "look/Theme.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "ui/sidebar/SidebarColumn.h"
#include "ui/sidebar/SidebarPlacement.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/window/ConfigWindowState.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Holds a sidebar column with its window state and preferences, set up outside the timed loops.
// The temporary folder is a member, so it lasts until the destructor body has deleted the column
// and the state.
struct SidebarHome {
    QTemporaryDir dir;
    SidebarPrefs prefs{nullptr};
    ConfigWindowState* state = nullptr;
    SidebarColumn* column = nullptr;
    SidebarHome()
    {
        // The order matters: the config folder is redirected and the standard preferences are
        // reset before Preferences::standard() is asked for below. The variable is set for the
        // whole process and is not put back.
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        Preferences::resetStandard();
        // Turns off info and debug lines for these categories, so that writing them does not count
        // in the timings.
        QLoggingCategory::setFilterRules("quorvane.*.info=false\nquorvane.*.debug=false");
        state = new ConfigWindowState(Preferences::standard(), nullptr, prefs);
        column = new SidebarColumn(*state, prefs, {}, Theme::windowChrome(false, false), false);
        column->resize(372, 900);
    }
    ~SidebarHome()
    {
        // The column was built on *state, so it goes first.
        delete column;
        delete state;
    }
};

// 500 custom widgets and 50 stacks of three members, one of them custom.
struct SearchInput {
    QList<SidebarCustomWidget> custom;
    QList<WidgetInstance> instances;
    SearchInput()
    {
        for (int i = 0; i < 500; ++i)
            custom.append({QUuid::createUuid(), QStringLiteral("My Widget %1").arg(i), QStringLiteral("star.fill")});
        const QList<WidgetDefinitionPtr>& kinds = WidgetRegistry::all();
        // Makes 150 instances, three to a stack. Stack 3 takes kinds 6 and 7 (wrapped to the
        // number of kinds) and custom widget 3 as its last member.
        for (int s = 0; s < 50; ++s) {
            const QUuid stack = QUuid::createUuid();
            for (int m = 0; m < 3; ++m) {
                const QString kind = m == 2 ? SidebarWidgetSearch::customKind(custom[s].id)
                                            : kinds[(s * 2 + m) % kinds.size()]->kind();
                // The shared stack id ties the three together, and m numbers them 0 to 2.
                instances.append(WidgetInstance(QUuid::createUuid(), kind, WidgetSize::small, 0, 0, -1, -1, {}, {}, {},
                                                stack, m));
            }
        }
    }
};

} // namespace

static void BM_SidebarRebuildCatalogue(benchmark::State& state)
{
    SidebarHome home;
    for (auto _ : state) {
        home.column->rebuild();
        // No event loop runs here, so deferred deletions would wait and old lists pile up from
        // pass to pass. Sending them by hand also puts the cost of deletion into the time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the list replaced
    }
    state.counters["kinds"] = double(WidgetRegistry::all().size());
    state.counters["rows"] = double(home.column->rows().size());
    // Counted once after the last pass; a figure that grows with the number of iterations means
    // that rebuilds leave widgets behind.
    state.counters["widgets"] = double(home.column->findChildren<QWidget*>().size()); // nothing left behind
}
BENCHMARK(BM_SidebarRebuildCatalogue)->Unit(benchmark::kMillisecond);

static void BM_SidebarRebuildHits(benchmark::State& state)
{
    SidebarHome home;
    // Set before the loop, so each timed rebuild works with the same one-letter query.
    home.state->setWidgetQuery(QStringLiteral("c"));
    for (auto _ : state) {
        home.column->rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["hits"] = double(home.column->hits().size());
}
BENCHMARK(BM_SidebarRebuildHits)->Unit(benchmark::kMillisecond);

static void BM_SidebarSearchResults(benchmark::State& state)
{
    // The search runs without a column or window; its input and the query are made once, so only
    // the matching and its result list are timed.
    const SearchInput input;
    const WidgetSearchQuery query(QStringLiteral("clock"));
    qsizetype hits = 0;
    for (auto _ : state) {
        const auto results = SidebarWidgetSearch::results(query, input.custom, input.instances);
        hits = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["kinds"] = double(WidgetRegistry::all().size());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SidebarSearchResults)->Unit(benchmark::kMillisecond);
