/*
 * Times NowPlayingMerge::of over one fixed list of candidates, built with its clock before the
 * timed loop.
 */
#include "services/media/NowPlayingMerge.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The merge over twenty players, half of them playing.
void BM_NowPlayingMergeTwentyCandidates(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<NowPlayingCandidate> candidates;
    for (int i = 0; i < 20; ++i) {
        NowPlayingCandidate c;
        c.player = QStringLiteral("org.mpris.MediaPlayer2.player%1").arg(i);
        c.source = NowPlayingMerge::sourceOf(c.player);
        c.info.title = QStringLiteral("Track %1").arg(i);
        c.info.artist = QStringLiteral("Artist");
        c.info.isPlaying = i % 2 == 0;
        c.info.duration = 200;
        c.info.position = i;
        // Ages run from 0 s for i = 0 to 19 × 7 = 133 s for i = 19. The merge gets this same now
        // on each pass, so they don't drift while the benchmark runs.
        c.updated = now.addSecs(-i * 7);
        c.confirmed = c.updated;
        candidates.append(c);
    }
    for (auto _ : state) {
        const NowPlayingMerge m = NowPlayingMerge::of(candidates, now);
        benchmark::DoNotOptimize(m.coverKey.constData());
    }
}

} // namespace

BENCHMARK(BM_NowPlayingMergeTwentyCandidates)->Unit(benchmark::kMicrosecond);
