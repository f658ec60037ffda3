// A widget settings view's layout pass: an option stack of 40 children, every
// third a wrapping hint; and the kit's preview page built and laid out.
#include "ui/kit/DesignKitPreview.h"
#include "ui/kit/OptionStack.h"

#include <QLabel>
#include <benchmark/benchmark.h>

using namespace qv;

static void BM_OptionStackLayout40(benchmark::State& state)
{
    QWidget host;
    auto* stack = new OptionStack(&host);
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 2)
            stack->addWidget(optionHint(QStringLiteral("A hint long enough to wrap onto a second line when narrow."),
                                        Theme::appChrome(), &host));
        else
            stack->addWidget(new OptionRow(QStringLiteral("Option %1").arg(i), new QLabel(QStringLiteral("On")),
                                           Theme::appChrome(), &host));
    }
    int width = 360;
    for (auto _ : state) {
        width = width == 360 ? 361 : 360; // a new width each pass: nothing cached
        stack->setGeometry(QRect(0, 0, width, stack->heightForWidth(width)));
        benchmark::DoNotOptimize(stack->geometry());
    }
}
BENCHMARK(BM_OptionStackLayout40)->Unit(benchmark::kMicrosecond);

static void BM_DesignKitPreviewBuild(benchmark::State& state)
{
    for (auto _ : state) {
        DesignKitPreview page(Theme::appChrome());
        page.resize(page.sizeHint());
        benchmark::DoNotOptimize(page.height());
    }
}
BENCHMARK(BM_DesignKitPreviewBuild)->Unit(benchmark::kMillisecond);
