#include "host/ViewEnvironment.h"
#include "services/sensoruse/SensorUseMonitor.h"
#include "widgets/sensoruse/SensorUseView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

class ScriptedSensors : public SensorUseSource {
public:
    SensorUseReading next;
    void startListening() override { }
    void stopListening() override { }
    void read(std::function<void(const SensorUseReading&)> done) override { done(next); }
};

// Counts the paint events a view receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A wide live tile for two seconds at the smooth pace: with the microphone
// on, its lamp pulses (at most 12 repaints a second, of the light only);
// with nothing on, nothing repaints.
void BM_SensorUseRepaintsAtRest(benchmark::State& state)
{
    const bool recording = state.range(0) != 0;
    auto* source = new ScriptedSensors;
    if (recording)
        source->next.microphoneApps = {{QStringLiteral("pid:7"), QStringLiteral("rec")}};
    SensorUseMonitor monitor{std::unique_ptr<SensorUseSource>(source)};
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.services.sensorUse = &monitor;
    WidgetInstance instance;
    instance.kind = QStringLiteral("sensoruse");
    instance.size = WidgetSize::wide;
    env.widgetInstance = instance;
    SensorUseView view(WidgetSize::wide, env);
    view.resize(view.sizeHint());
    view.show();
    PaintCounter counter;
    view.installEventFilter(&counter);
    QCoreApplication::processEvents();
    double perSecond = 0;
    for (auto _ : state) {
        counter.paints = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        perSecond = counter.paints * 1000.0 / double(clock.elapsed());
    }
    state.counters["paints_per_s"] = perSecond;
}

// One large tile painted whole at 2x, both sensors in use, four earlier uses.
void BM_SensorUseLargePaint(benchmark::State& state)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance instance;
    instance.kind = QStringLiteral("sensoruse");
    instance.size = WidgetSize::large;
    env.widgetInstance = instance;
    SensorUseView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        img.fill(Qt::transparent);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_SensorUseRepaintsAtRest)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SensorUseLargePaint)->Unit(benchmark::kMillisecond);
