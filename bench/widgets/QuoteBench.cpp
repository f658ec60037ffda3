#include "host/ViewEnvironment.h"
#include "widgets/quote/QuoteView.h"
#include "widgets/quote/QuoteWidget.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// About a megabyte of own lines, 100,000 of them, each with an author.
QString quoteOwnMegabyte(int variant)
{
    QString text;
    text.reserve(1100000);
    for (int k = 0; k < 100000; ++k)
        text += QStringLiteral("Line number %1 of the long list %2 - Writer %3\n").arg(k).arg(variant).arg(k % 7);
    return text;
}

void BM_QuoteParseOwnMegabyte(benchmark::State& state)
{
    const QString text = quoteOwnMegabyte(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(QuoteWidget::parseOwn(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

// A large tile handed a changed megabyte of own lines: parsed once, the line
// chosen, laid out and painted.
void BM_QuoteTileOwnChange(benchmark::State& state)
{
    WidgetInstance i;
    i.kind = QuoteWidget::kind;
    i.size = WidgetSize::large;
    const QString texts[2] = {quoteOwnMegabyte(0), quoteOwnMegabyte(1)};
    i.settings = WidgetSettings{{QStringLiteral("collection"), QStringLiteral("own")}, {QStringLiteral("own"), texts[0]}};
    ViewEnvironment env;
    env.widgetInstance = i;
    QuoteView view(WidgetSize::large, env);
    view.resize(316, 316);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    int k = 0;
    for (auto _ : state) {
        i.setSetting(QStringLiteral("own"), texts[++k % 2]);
        env.widgetInstance = i;
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// A click on a large tile of a built-in collection: the next line laid out and painted.
void BM_QuoteTileStep(benchmark::State& state)
{
    ViewEnvironment env;
    QuoteView view(WidgetSize::large, env);
    view.resize(316, 316);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.stepOn();
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_QuoteParseOwnMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuoteTileOwnChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuoteTileStep)->Unit(benchmark::kMicrosecond);
