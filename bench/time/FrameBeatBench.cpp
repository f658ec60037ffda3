#include "time/FrameTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The desktop has application-wide event filters: every event Qt delivers
// passes them.
class PassingFilter : public QObject {
public:
    int seen = 0;
    bool eventFilter(QObject*, QEvent*) override
    {
        ++seen;
        return false;
    }
};

// One wake-up of the event loop that fires a frame, from the wait to the
// frame's slot (at 1 ms the wait is the time: read the instructions under
// callgrind, --toggle-collect on the case).
template <typename Timer>
void wakeToFrame(benchmark::State& state, Timer& timer, void (*start)(Timer&))
{
    PassingFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    int frames = 0;
    QObject::connect(&timer, &Timer::timeout, [&] { ++frames; });
    start(timer);
    for (auto _ : state) {
        const int before = frames;
        while (frames == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    timer.stop();
    QCoreApplication::instance()->removeEventFilter(&filter);
    state.counters["filtered"] = double(filter.seen) / double(state.iterations());
}

void BM_FrameBeatWake(benchmark::State& state)
{
    FrameTimer timer;
    wakeToFrame<FrameTimer>(state, timer, [](FrameTimer& t) { t.start(1); });
}

// What a beat cost when it came as a Qt timer: the list, the timer event
// and the filters before the slot.
void BM_QtTimerWake(benchmark::State& state)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    wakeToFrame<QTimer>(state, timer, [](QTimer& t) { t.start(1); });
}

} // namespace

BENCHMARK(BM_FrameBeatWake)->Iterations(500);
BENCHMARK(BM_QtTimerWake)->Iterations(500);
