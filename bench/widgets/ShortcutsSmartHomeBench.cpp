// Shortcuts and Smart Home: "more" of 1 MB parsed into its buttons (aim under
// 1 ms: only the first eleven lines are read, however long the text), and a
// large Smart Home tile's frame at 2x with the six sample buttons (aim 4 ms).
#include "host/ViewEnvironment.h"
#include "widgets/shortcut/ShortcutsWidget.h"
#include "widgets/smarthome/SmartHomeView.h"
#include "widgets/smarthome/SmartHomeWidget.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

void BM_ParseExtrasOfOneMegabyte(benchmark::State& state)
{
    QString text;
    if (state.range(0) == 0) {
        // Many short lines.
        while (text.size() < 1024 * 1024)
            text += QStringLiteral("Lights Off\tLights\tlightbulb\n");
    } else {
        // One line of 1 MB.
        text = QString(1024 * 1024, u'x');
    }
    const std::optional<QString> more = text;
    qsizetype buttons = 0;
    for (auto _ : state) {
        buttons = ShortcutsWidget::parseExtras(more).size();
        benchmark::DoNotOptimize(buttons);
    }
    state.counters["buttons"] = double(buttons);
}

void BM_SmartHomeLargeFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance instance;
    instance.kind = SmartHomeWidget::kind;
    instance.size = WidgetSize::large;
    env.widgetInstance = instance;
    SmartHomeView view(WidgetSize::large, env);
    view.resize(184, 184);
    view.show();
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_ParseExtrasOfOneMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmartHomeLargeFrame)->Unit(benchmark::kMillisecond);
