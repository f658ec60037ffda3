#include "custom/values/CustomJSON.h"
#include "look/Theme.h"
#include "ui/custom/CustomWidgetEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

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
