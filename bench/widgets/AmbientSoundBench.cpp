// The Ambient Sound tile's frames: a wideTall tile painted whole at 2x, as
// each frame of its 24-fps picture is (aim under 2 ms), and each sound's
// picture alone; and the paints of a paused placed tile over one second
// (aim: none after it is first shown).
#include "host/ViewEnvironment.h"
#include "services/audio/AmbientSoundService.h"
#include "widgets/ambientsound/AmbientScene.h"
#include "widgets/ambientsound/AmbientSoundView.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Null except while the paused tile's bench runs, so the two picture benches do without a service.
AmbientSoundService* g_player = nullptr;
AmbientSoundService* player() { return g_player; }

// One flag drives three: a live tile is a live surface that fetches data, any other is a snapshot.
// The service is handed over as a function, so a tile sees whatever g_player holds when it asks.
ViewEnvironment tileEnv(bool live)
{
    ViewEnvironment env;
    env.snapshotMode = !live;
    env.isLiveSurface = live;
    env.fetchesLiveData = live;
    WidgetInstance instance;
    instance.kind = AmbientSoundWidget::kind;
    instance.size = WidgetSize::wideTall;
    env.widgetInstance = instance;
    env.services.ambientSound = &player;
    return env;
}

void BM_AmbientWideTallFrame(benchmark::State& state)
{
    // Dereferenced unchecked, so the DenseRange below may hold only raw values that fromRawValue
    // knows.
    const AmbientSound sound = *AmbientSound::fromRawValue(int(state.range(0)));
    AmbientSoundView view(WidgetSize::wideTall, tileEnv(false));
    view.resize(312, 204);
    view.pressChip(sound);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    view.render(&image); // the controls are drawn once
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["controlRenders"] = view.controlRenders();
    state.SetLabel(sound.key().toStdString());
}
BENCHMARK(BM_AmbientWideTallFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_AmbientScene(benchmark::State& state)
{
    const AmbientSound sound = *AmbientSound::fromRawValue(int(state.range(0)));
    QImage image(312 * 2, 204 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    AmbientScene scene{sound, AmbientSoundWidget::tint(sound), false, 137, 0.4, true};
    for (auto _ : state) {
        // The image is reused, so without the clear each frame would blend over the one before.
        image.fill(Qt::transparent);
        QPainter p(&image);
        scene.paint(p, QSizeF(312, 204));
        // A new moment each pass, so no two frames are the same: after 24 passes the scene is one
        // second on, at 138.
        scene.time += 1.0 / 24;
    }
    state.SetLabel(sound.key().toStdString());
}
BENCHMARK(BM_AmbientScene)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_AmbientPausedTilePaints(benchmark::State& state)
{
    AmbientSoundService service(nullptr, {});
    g_player = &service;
    int paints = 0;
    for (auto _ : state) {
        AmbientSoundView view(WidgetSize::wideTall, tileEnv(true));
        view.resize(312, 204);
        view.show();
        QElapsedTimer shown;
        shown.start();
        // The first 200 ms take in the paints that showing the view causes; they are left out by
        // reading the count afterwards.
        while (shown.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int first = view.scenePaints();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The window is 1000 ms, so the difference is already a rate per second and needs no
        // division.
        paints = view.scenePaints() - first;
    }
    // The service lives on this function's stack, so the global must not outlast it.
    g_player = nullptr;
    state.counters["paintsPerSecond"] = paints;
}
// One pass waits at least 1.2 s by the clock, so the counter is the result and the reported time
// is mostly waiting.
BENCHMARK(BM_AmbientPausedTilePaints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
