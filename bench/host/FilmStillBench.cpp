/*
 * Times two halves of showing a demo film: working out its still states and painting one of them.
 * Both benchmarks first call allFilms, which registers the built-in kinds before it walks the
 * catalogue. The first then asks for stills without painting, while the second computes one still
 * up front and times only the painting.
 */
#include "host/InteractionDemoLayer.h"
#include "host/InteractionDemoPlayer.h"
#include "model/InteractionDemo.h"
#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Kinds without a script are skipped, so the list can be shorter than the catalogue.
QList<InteractionDemo> allFilms()
{
    registerBuiltInKinds();
    QList<InteractionDemo> films;
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::catalog())
        if (const auto film = InteractionDemo::script(definition->kind()))
            films.append(*film);
    return films;
}

// Every moment of every built-in film, as the capture tool asks for them.
void BM_StillOfEveryMoment(benchmark::State& state)
{
    const QList<InteractionDemo> films = allFilms();
    int moments = 0;
    for (auto _ : state) {
        // Restarted each pass, so the counter reports one pass's moments, not a sum over
        // iterations.
        moments = 0;
        // A beat with no frames still counts as one moment, asked for at frame 0; one with three
        // gives frames 0 to 2.
        for (const InteractionDemo& film : films)
            for (int beat = 0; beat < film.beats.size(); ++beat)
                for (int frame = 0; frame < std::max<qsizetype>(film.beats[beat].frames.size(), 1); ++frame) {
                    benchmark::DoNotOptimize(InteractionDemoPlayer::still(film, beat, frame));
                    ++moments;
                }
    }
    state.counters["films"] = double(films.size());
    state.counters["moments"] = moments;
}
BENCHMARK(BM_StillOfEveryMoment)->Unit(benchmark::kMillisecond);

// One frame of the pointer over a tile: arrow, chip and carried item.
void BM_PointerFrame(benchmark::State& state)
{
    allFilms(); // registers the kinds
    const auto dropzone = InteractionDemo::script(QStringLiteral("dropzone"));
    const DemoState still = InteractionDemoPlayer::still(*dropzone, 0, 0);
    // 408 pixels at ratio 2 make the 204 points passed to paintStill; change them together.
    QImage picture(408, 408, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Without clearing, translucent paint would build up from one iteration to the next.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        InteractionDemoLayer::paintStill(p, still, QSizeF(204, 204), {}, 1);
    }
}
BENCHMARK(BM_PointerFrame)->Unit(benchmark::kMillisecond);

} // namespace
