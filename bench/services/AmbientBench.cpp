// The ambient sound generator: one second of each sound at 48 kHz (48,000
// frames; aim under 2 ms), and no heap allocation in render (counted by a
// replaced operator new; the figure "allocations" must stay 0).
#include "services/audio/AmbientSound.h"
#include "services/audio/NoiseGenerator.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

static void BM_AmbientRenderOneSecond(benchmark::State& state)
{
    const int sound = int(state.range(0));
    qv::NoiseGenerator g(48000);
    g.setSound(sound);
    g.setGainTarget(0.5f);
    std::vector<float> left(48000), right(48000);
    g.render(48000, left.data(), right.data()); // past the fade-in
    const long before = g_allocations.load();
    for (auto _ : state) {
        g.render(48000, left.data(), right.data());
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocations"] = double(allocations);
    state.SetLabel(qv::AmbientSound::fromRawValue(sound)->key().toStdString());
    if (allocations != 0)
        state.SkipWithError("render allocated");
}
BENCHMARK(BM_AmbientRenderOneSecond)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
