// The design form of the custom widget editor on a draft of 200 rows × 5 elements.
// - One keystroke in an element's text field, written through with the form
//   updated: aim under 16 ms (one frame); counter "cardsMade" stays 0.
// - "Add element" on one row, the form reconciled: aim under 10 ms; counter
//   "cardsMade" is 1 per addition (no other card is made again).
#include "look/Theme.h"
#include "ui/custom/CustomElementEditor.h"
#include "ui/custom/CustomRowEditor.h"
#include "ui/custom/CustomRowEdits.h"
#include "ui/custom/CustomWidgetEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

qv::CustomWidgetDefinition bigForm()
{
    qv::CustomWidgetDefinition d;
    d.name = QStringLiteral("Many rows");
    d.sizes = {qv::WidgetSize::small, qv::WidgetSize::large};
    for (int i = 0; i < 200; ++i) {
        qv::CustomRow row;
        for (int e = 0; e < 5; ++e)
            row.elements << qv::CustomElementEdits::newElement(e % 2 ? qv::CustomElementType::gauge : qv::CustomElementType::text);
        d.rows << row;
    }
    return d;
}

void BM_RowFormKeystroke200x5(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(bigForm(), qv::Theme::windowChrome(true, false), qv::CustomWidgetEditor::Host{});
    editor.show();
    QApplication::processEvents();
    QLineEdit* field = editor.rowList()->cards()[100]->elementCards()[0]->findChild<QLineEdit*>(QStringLiteral("elementField_text"));
    if (!field) {
        state.SkipWithError("no text field");
        return;
    }
    field->setFocus();
    const int made = editor.cardsMade();
    int i = 0;
    for (auto _ : state) {
        const QString letter(QChar(u'a' + (i++ % 26)));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, letter);
        QApplication::sendEvent(field, &release);
        benchmark::DoNotOptimize(editor.model().draft().rows[100].elements[0].text->size());
    }
    state.counters["cardsMade"] = editor.cardsMade() - made;
}
BENCHMARK(BM_RowFormKeystroke200x5)->Unit(benchmark::kMillisecond);

void BM_RowFormAddElement200x5(benchmark::State& state)
{
    qv::CustomWidgetEditor editor(bigForm(), qv::Theme::windowChrome(true, false), qv::CustomWidgetEditor::Host{});
    editor.show();
    QApplication::processEvents();
    const int made = editor.cardsMade();
    qint64 added = 0;
    for (auto _ : state) {
        editor.model().editRow({100}, [](qv::CustomRow& r) { r.elements << qv::CustomElementEdits::newElement(qv::CustomElementType::counter); });
        benchmark::DoNotOptimize(editor.rowList()->cards()[100]->elementCards().size());
        ++added;
        state.PauseTiming();
        editor.model().editRow({100}, [](qv::CustomRow& r) { r.elements.removeLast(); });
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cardsMade"] = benchmark::Counter(double(editor.cardsMade() - made) / double(std::max<qint64>(added, 1)));
}
BENCHMARK(BM_RowFormAddElement200x5)->Unit(benchmark::kMillisecond);

} // namespace
