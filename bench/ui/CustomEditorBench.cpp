#include "../BenchDesk.h"
#include "custom/values/CustomJSON.h"
#include "look/Theme.h"
#include "settings/Preferences.h"
#include "ui/custom/CustomWidgetEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// A widget of `rows` rows, each a text and a counter button.
qv::CustomWidgetDefinition manyRows(int rows)
{
    qv::CustomWidgetDefinition d;
    d.name = QStringLiteral("Many rows");
    d.sizes = {qv::WidgetSize::small, qv::WidgetSize::large};
    for (int i = 0; i < rows; ++i) {
        qv::CustomRow row = qv::CustomWidgetEditorModel::plainRow(QStringLiteral("Row %1 at {time}").arg(i));
        qv::CustomElement button(qv::CustomElementType::button);
        button.text = QStringLiteral("Count +1");
        row.elements << button;
        d.rows << row;
    }
    return d;
}

// The sheets here keep their size in a folder of their own, never in the user's preferences.
qv::CustomWidgetEditor::Host benchHost()
{
    static QTemporaryDir dir;
    static qv::Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    qv::CustomWidgetEditor::Host host;
    host.preferences = &prefs;
    return host;
}

// Opening the editor on a widget of 60 rows, from the sheet being made to its
// first paint on the screen.
void BM_EditorOpens60Rows(benchmark::State& state)
{
    const qv::CustomWidgetDefinition d = manyRows(60);
    const qv::Theme chrome = qv::Theme::windowChrome(true, false);
    for (auto _ : state) {
        auto editor = std::make_unique<qv::CustomWidgetEditor>(d, chrome, benchHost());
        qv::bench::PaintArea watch;
        editor->installEventFilter(&watch);
        editor->show();
        while (watch.paints == 0)
            QApplication::processEvents();
        state.PauseTiming();
        editor->removeEventFilter(&watch);
        editor.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpens60Rows)->Unit(benchmark::kMillisecond);

// One edit of the 60-row widget, then the JSON tab to its first paint: the
// columns switched, the draft's file form written afresh into the text, the
// preview without its canvas, painted.
void BM_JSONSyncAfterAnEdit60Rows(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(manyRows(60), qv::Theme::windowChrome(true, false), benchHost());
    editor.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        editor.model().setName(QStringLiteral("Many rows %1").arg(i++));
        editor.model().switchTo(qv::CustomWidgetEditorModel::Tab::json);
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.jsonEdit()->document()->characterCount());
        state.PauseTiming();
        editor.model().switchTo(qv::CustomWidgetEditorModel::Tab::design);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["characters"] = editor.jsonEdit()->document()->characterCount();
}
BENCHMARK(BM_JSONSyncAfterAnEdit60Rows)->Unit(benchmark::kMillisecond);

// The sync alone, on the JSON tab: one edit of the 60-row widget, its file
// form written and set as the text shown.
void BM_JSONSyncAlone60Rows(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(manyRows(60), qv::Theme::windowChrome(true, false), benchHost());
    editor.show();
    editor.model().switchTo(qv::CustomWidgetEditorModel::Tab::json);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        editor.model().setName(QStringLiteral("Many rows %1").arg(i++));
        editor.jsonEdit()->setPlainText(qv::CustomWidgetEditorModel::maskedJSON(editor.model().draft()));
        benchmark::DoNotOptimize(editor.jsonEdit()->document()->characterCount());
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["characters"] = editor.jsonEdit()->document()->characterCount();
}
BENCHMARK(BM_JSONSyncAlone60Rows)->Unit(benchmark::kMillisecond);

// Back from the JSON tab to the design tab of the 60-row widget, to its first
// paint: the text read again as the draft, the design column shown.
void BM_DesignTabAfterJSON60Rows(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(manyRows(60), qv::Theme::windowChrome(true, false), benchHost());
    editor.show();
    QApplication::processEvents();
    qv::bench::PaintArea watch;
    editor.installEventFilter(&watch);
    for (auto _ : state) {
        state.PauseTiming();
        editor.model().switchTo(qv::CustomWidgetEditorModel::Tab::json);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        watch.paints = 0;
        state.ResumeTiming();
        editor.model().switchTo(qv::CustomWidgetEditorModel::Tab::design);
        while (watch.paints == 0)
            QApplication::processEvents();
    }
    state.counters["cardsMade"] = editor.cardsMade();
}
BENCHMARK(BM_DesignTabAfterJSON60Rows)->Unit(benchmark::kMillisecond);

// The sheet resized by its grip around 1200 × 820: each step laid out and painted.
void BM_EditorResizeAt1200x820(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(manyRows(60), qv::Theme::windowChrome(true, false), benchHost());
    editor.resize(1200, 820);
    editor.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const int step = (i++ % 2) ? 0 : 24;
        editor.resize(1200 - step, 820 - step);
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.width());
    }
}
BENCHMARK(BM_EditorResizeAt1200x820)->Unit(benchmark::kMillisecond);

// One keystroke in the name field of a 200-row widget on the design tab:
// the model takes the text and every control re-reads it; no part is rebuilt.
void BM_EditorKeystroke200Rows(benchmark::State& state)
{
    qv::CustomWidgetDefinition d;
    d.name = QStringLiteral("Many rows");
    d.sizes = {qv::WidgetSize::small, qv::WidgetSize::large};
    for (int i = 0; i < 200; ++i)
        d.rows << qv::CustomWidgetEditorModel::plainRow(QStringLiteral("Row %1").arg(i));
    qv::CustomWidgetEditor editor(d, qv::Theme::windowChrome(true, false), qv::CustomWidgetEditor::Host{});
    editor.show();
    QApplication::processEvents();
    QLineEdit* name = editor.nameField();
    name->setFocus();
    int i = 0;
    for (auto _ : state) {
        const QString letter(QChar(u'a' + (i++ % 26)));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QApplication::sendEvent(name, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, letter);
        QApplication::sendEvent(name, &release);
        benchmark::DoNotOptimize(editor.model().draft().name.size());
    }
    state.counters["rebuilt"] = editor.rebuilds();
}
BENCHMARK(BM_EditorKeystroke200Rows)->Unit(benchmark::kMillisecond);

// The found-field walk of a 2 MiB answer: it stops at 120 paths.
void BM_FoundFieldsOf2MiB(benchmark::State& state)
{
    nlohmann::json items = nlohmann::json::array();
    std::string filler(200, 'x');
    while (items.dump().size() < 2 * 1024 * 1024) {
        nlohmann::json o;
        for (int k = 0; k < 8; ++k)
            o["key" + std::to_string(k)] = filler;
        items.push_back(o);
    }
    nlohmann::json root;
    root["items"] = items;
    for (int k = 0; k < 200; ++k)
        root["field" + std::to_string(k)] = k;
    const qv::CustomJSON json(root);
    for (auto _ : state) {
        const QStringList paths = qv::CustomWidgetEditorModel::fieldPaths(json);
        benchmark::DoNotOptimize(paths.size());
    }
}
BENCHMARK(BM_FoundFieldsOf2MiB)->Unit(benchmark::kMillisecond);

// The same answer as its bytes: parsed, then walked (what a file test does after reading).
void BM_ParseAndFindFieldsOf2MiB(benchmark::State& state)
{
    nlohmann::json items = nlohmann::json::array();
    const std::string filler(200, 'x');
    while (items.dump().size() < 2 * 1024 * 1024)
        items.push_back({{"name", filler}, {"value", 1}, {"when", filler}});
    const std::string bytes = nlohmann::json{{"items", items}}.dump();
    for (auto _ : state) {
        const qv::CustomJSON json(nlohmann::json::parse(bytes));
        benchmark::DoNotOptimize(qv::CustomWidgetEditorModel::fieldPaths(json).size());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseAndFindFieldsOf2MiB)->Unit(benchmark::kMillisecond);

} // namespace
