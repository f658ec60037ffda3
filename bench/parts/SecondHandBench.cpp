#include "host/TileOverlayLayer.h"
#include "kit/TurnedPicture.h"
#include "parts/SecondHandView.h"
#include "scene/MediaClock.h"

#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// One frame of a sweeping hand with its lifted shadow, as the large Clock
// shows it, painted at scale 1 over opaque pixels (the window's store):
// what a frame costs besides the wake-up and the flush. The hand goes round
// once in 840 frames, a second's 14 frames of a minute's sweep.
void sweepFrameWithShadow(benchmark::State& state)
{
    QWidget content;
    content.resize(160, 160);
    TileOverlayLayer layer(&content);
    layer.setShadow(GlassTileModifier::Shadow{QColor(0, 0, 0, 90), 2, QPointF(0, 1)});
    SecondHandView view(&layer);
    view.setGeometry(10, 10, 140, 140);
    SweepingSecondHand hand;
    hand.diameter = 140;
    hand.color = QColor(230, 60, 40);
    hand.now = QDateTime(QDate(2026, 3, 2), QTime(10, 10, 0));
    view.configure(hand, AnimationPace::smooth(), nullptr);
    QImage store(view.size(), QImage::Format_RGB32);
    store.fill(QColor(200, 205, 210));
    double t = 0;
    for (auto _ : state) {
        t += 60.0 / 840;
        MediaClock::setOverride(t);
        view.render(&store, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(store.constBits());
    }
    MediaClock::setOverride(std::nullopt);
}

void BM_SweepFrameWithShadow(benchmark::State& state) { sweepFrameWithShadow(state); }

// The same with the hand turned four pixels at a time, as on a processor
// without AVX2.
void BM_SweepFrameWithShadowFourAtATime(benchmark::State& state)
{
    kit::allowEightLaneTurn(false);
    sweepFrameWithShadow(state);
    kit::allowEightLaneTurn(true);
}

} // namespace

BENCHMARK(BM_SweepFrameWithShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepFrameWithShadowFourAtATime)->Unit(benchmark::kMicrosecond);
