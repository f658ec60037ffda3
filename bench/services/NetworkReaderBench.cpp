// One Network tile's second on this machine: the counters, the address and
// the route. Arg 0 reads the interface list and route each time, as every
// tick did before; arg 1 is the shared sample the tiles take, on the list
// kept while the kernel announces no change.
#include "services/network/NetworkReader.h"

#include <benchmark/benchmark.h>

using namespace qv;

static void BM_NetworkTickReading(benchmark::State& state)
{
    const bool kept = state.range(0) == 1;
    const NetworkReader::System system = NetworkReader::System::standard();
    quint64 bytes = 0;
    for (auto _ : state) {
        if (kept) {
            bytes += NetworkReader::sharedSample(std::nullopt, -1).rx;
            benchmark::DoNotOptimize(NetworkReader::sharedLocalIPv4(std::nullopt));
        } else {
            const auto entries = system.entries();
            const auto route = system.defaultRoute();
            const NetworkReader::System read{[&entries] { return entries; }, [&route] { return route; }, {}};
            bytes += NetworkReader::sample(std::nullopt, read).rx;
            benchmark::DoNotOptimize(NetworkReader::localIPv4(std::nullopt, read));
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_NetworkTickReading)->Arg(0)->Arg(1);
