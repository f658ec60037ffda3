// The Text Compare tile's main-thread costs with two 4,000-line texts: one
// keystroke (the editor's change, the session's store and the start of a
// comparison, which runs on the pool; aim under one frame), the redraw of a
// 4,000-line result, and the list's height model over 8,000 rows per redraw
// (lastStart plus fitting, aim < 1 ms).
#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "services/textdiff/TextDiffSession.h"
#include "widgets/WidgetViews.h"
#include "widgets/textdiff/TextDiffList.h"
#include "widgets/textdiff/TextDiffView.h"
#include "widgets/textdiff/TextDiffWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace qv;

namespace {

TextDiffSessions* gBenchSessions = nullptr;
TextDiffSessions* benchSessions() { return gBenchSessions; }

QString benchLines(int changedEvery)
{
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << (changedEvery > 0 && i % changedEvery == 7 ? QStringLiteral("Changed line %1 with words").arg(i)
                                                             : QStringLiteral("Line %1 of the pasted text with words").arg(i));
    return lines.join(QLatin1Char('\n'));
}

void settle(TextDiffView& view)
{
    QElapsedTimer t;
    t.start();
    while (view.session().phase().kind == TextDiffSession::Phase::Kind::comparing && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void BM_TextDiffTileKeystroke4000Lines(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    // A store of its own: the user's grid.json is never touched.
    QTemporaryDir dir;
    GridStore grid(dir.filePath(QStringLiteral("grid.json")));
    TextDiffSessions sessions([] { return TextDiffSession::inert(); });
    gBenchSessions = &sessions;
    const auto placed = grid.addFree(TextDiffWidget::kind, WidgetSize::grand);
    if (!placed) {
        state.SkipWithError("no Text Compare tile could be placed");
        return;
    }
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.gridStore = &grid;
    env.widgetInstance = *placed;
    env.services.textCompare = benchSessions;
    TextDiffView view(WidgetSize::grand, env);
    view.resize(420, 312);
    view.show();
    view.editor(TextDiff::Side::original)->setPlainText(benchLines(0));
    view.editor(TextDiff::Side::changed)->setPlainText(benchLines(40));
    settle(view);
    QTextCursor cursor(view.editor(TextDiff::Side::changed)->document());
    cursor.movePosition(QTextCursor::End);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x")); // one typed character, handed on as the editor does
        state.PauseTiming();
        settle(view);
        state.ResumeTiming();
    }
    QElapsedTimer redraw;
    redraw.start();
    for (int i = 0; i < 20; ++i)
        view.setEnvironment(env);
    state.counters["redraw_ms"] = double(redraw.nsecsElapsed()) / 1e6 / 20;
    state.counters["rows"] = double(view.listRows().size());
    gBenchSessions = nullptr;
}
BENCHMARK(BM_TextDiffTileKeystroke4000Lines)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_TextDiffListWindow8000Rows(benchmark::State& state)
{
    QStringList a, b;
    for (int i = 0; i < 4000; ++i) {
        // 48 characters: past the compact list's 51 columns with the number's digits now and then.
        a << QStringLiteral("Old line %1 of the list, a little over a row").arg(i, 4, 10, QLatin1Char('0'));
        b << QStringLiteral("New line %1 of the list, a little over a row").arg(i, 4, 10, QLatin1Char('0'));
    }
    const auto outcome = TextDiff::compare(a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n')));
    if (!outcome || outcome->tooLong) {
        state.SkipWithError("the texts were not compared");
        return;
    }
    const QList<TextDiff::Row> rows = TextDiff::rows(outcome->result, false);
    const TextDiffList list = TextDiffList::compact();
    int at = 0;
    for (auto _ : state) {
        // A redraw somewhere in the middle of the list, as after a wheel step.
        const TextDiffList::Window w = list.window(rows, 392, 190, at);
        benchmark::DoNotOptimize(w);
        at = (at + 997) % int(rows.size());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_TextDiffListWindow8000Rows)->Unit(benchmark::kMicrosecond);

} // namespace
