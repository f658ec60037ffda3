// The wish bar's costs. Show: `show()` of a widget for each of the eight
// idea wishes, the variants and the first design, on the main thread (aim
// < 30 ms each). History: the heap a full 30-entry history of a 200-row
// widget holds (aim < 20 MB, counter "heap_MB"). Idle: the paints of an idle
// bar on screen over 5 s (counter "paints"; only the turning border and the
// typed placeholder may repaint, at the pace's rate).
#include "custom/templates/CustomWidgetTemplates.h"
#include "ui/custom/CustomAIWishBar.h"
#include "ui/custom/CustomAIWishBarModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace qv;

namespace {

struct WishIdea {
    const char* templateId;
    const char* wish;
};
// The eight ideas' wishes with the ready-made widget nearest to each.
const WishIdea wishIdeas[] = {
    {"system", "Processor, memory, battery and disk as a dashboard"},
    {"cities", "The time in Tokyo, London and New York"},
    {"crypto", "Bitcoin and Ethereum in euros with the change today"},
    {"twocities", "The weather here and in Barcelona"},
    {"holidays", "Days until Christmas and until New Year"},
    {"focus", "A pomodoro timer with 25 minutes in neon look"},
    {"headlines", "The top stories from Hacker News"},
    {"water", "Count my glasses of water, eight a day"},
};

CustomAIWishBarModel::Options quietOptions()
{
    CustomAIWishBarModel::Options o;
    o.snapshot = true; // remembers no wish
    return o;
}

void BM_WishShow(benchmark::State& state)
{
    const WishIdea& idea = wishIdeas[state.range(0)];
    const CustomWidgetDefinition widget = CustomWidgetTemplates::find(QString::fromLatin1(idea.templateId))->make();
    CustomAIWishBarModel model(quietOptions());
    for (auto _ : state) {
        model.show(widget, QString::fromLatin1(idea.wish), true);
        benchmark::DoNotOptimize(model.result());
    }
    state.SetLabel(idea.templateId);
}
BENCHMARK(BM_WishShow)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

CustomWidgetDefinition twoHundredRows()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Long list");
    d.sizes = {WidgetSize::large};
    for (int i = 0; i < 200; ++i) {
        CustomRow r;
        r.elements = {CustomElement(CustomElementType::text, QStringLiteral("Row %1").arg(i)),
                      CustomElement(CustomElementType::value, QStringLiteral("{cpu}"))};
        d.rows << r;
    }
    return d;
}

void BM_WishHistoryHeap(benchmark::State& state)
{
    const CustomWidgetDefinition base = twoHundredRows();
    double megabytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        {
            CustomAIWishBarModel model(quietOptions());
            model.show(base, QStringLiteral("A long list"), false);
            for (int i = 0; i <= CustomAIWishBarModel::historyLimit; ++i) {
                CustomWidgetDefinition next = *model.result();
                next.name = QStringLiteral("Step %1").arg(i);
                next.rows.detach();
                model.step(next);
            }
            megabytes = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
            benchmark::DoNotOptimize(model.undoStack().size());
        }
    }
    state.counters["heap_MB"] = megabytes;
}
BENCHMARK(BM_WishHistoryHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

// Paints of the two animated views, and of everything else (the views they
// lie over or under repaint with them, being translucent).
class PaintCounter : public QObject {
public:
    int edge = 0;
    int typed = 0;
    int other = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const char* cls = watched->metaObject()->className();
        if (qstrcmp(cls, "qv::TurningGradientView") == 0)
            ++edge;
        else if (qstrcmp(cls, "qv::TypedExamplesLayerView") == 0)
            ++typed;
        else
            ++other;
        return false;
    }
};

void BM_WishIdleRepaints(benchmark::State& state)
{
    CustomAIWishBarModel::Options o;
    CustomAIWishBar bar(std::move(o), Theme{}, CustomWidgetPreviewBox::Host{});
    bar.resize(760, 300);
    bar.show();
    QApplication::processEvents();
    // Idle: no focus in the field, so its typed placeholder shows.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QApplication::processEvents();
    PaintCounter counter;
    QList<QWidget*> all = bar.findChildren<QWidget*>();
    all << &bar;
    for (QWidget* w : all)
        w->installEventFilter(&counter);
    for (auto _ : state) {
        counter.edge = counter.typed = counter.other = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.counters["paints_edge"] = counter.edge;
    state.counters["paints_typed"] = counter.typed;
    state.counters["paints_other"] = counter.other;
}
BENCHMARK(BM_WishIdleRepaints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
