// The command runner's own cost around a tool that does nothing: starting
// /bin/true, collecting its two streams and reaping it (aim under 5 ms).
#include "platform/WidgetStatusCommand.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RunnerAroundBinTrue(benchmark::State& state)
{
    for (auto _ : state) {
        const auto result = qv::WidgetStatusCommand::run(QStringLiteral("/bin/true"), {}, {}, 1 << 20, 7);
        if (result.status != 0)
            state.SkipWithError("/bin/true failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RunnerAroundBinTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
