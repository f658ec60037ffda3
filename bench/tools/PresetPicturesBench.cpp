#include "model/DesktopPreset.h"
#include "tools/PresetPictures.h"
#include "widgets/WidgetViews.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The ready-made desktops' four sample pictures drawn and written in one
// look, as the settings window's drawing process makes them; "perPictureMs"
// is the time of one picture (the target: under 300 ms each).
void BM_PresetPictures(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    const double pictures = double(DesktopPreset::all().size());
    double spent = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!Snapshot::renderPresetPictures({dir.path(), QStringLiteral("ocean"), GlassStyle::liquid, GlassTint::dark}).ok)
            state.SkipWithError("the pictures were not written");
        spent += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["perPictureMs"] = spent / double(state.iterations()) / pictures;
}
BENCHMARK(BM_PresetPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
