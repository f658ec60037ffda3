#include "kit/Drawing.h"
#include "parts/RingGauge.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// This thread's voluntary context switches so far: each fill Qt hands to its
// pool and waits for is one or more.
long threadSwitches()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLong();
    return 0;
}

// One paint of a ring at `value` over a tile's translucent ground.
void paintRing(QImage& image, const QRectF& bounds, double value, double lineWidth)
{
    image.fill(QColor(40, 60, 90, 160));
    QPainter p(&image);
    RingGauge::paint(p, bounds, 1, value, lineWidth, QColor(80, 220, 120), QColor(255, 255, 255, 40));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
}

// A large ring gauge (a battery's, 150 points at scale 2) drawn with a new
// value on every paint, on this thread over a tile's translucent ground, as a
// tile that paints in place draws a reading: the ring is drawn once (its
// value is new), so it is never copied from a kept picture.
void BM_RingGaugeNewValue(benchmark::State& state)
{
    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int step = 0;
    const long before = threadSwitches();
    for (auto _ : state)
        paintRing(image, QRectF(5, 5, 150, 150), 0.2 + 0.7 * ((step++ * 37) % 100) / 100.0, 12);
    state.counters["thread_switches"] = double(threadSwitches() - before) / double(state.iterations());
}
BENCHMARK(BM_RingGaugeNewValue)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A small ring (a System card's, 40 points at scale 1) with a new value on
// every paint: short enough to be drawn on this thread.
void BM_RingGaugeSmallNewValue(benchmark::State& state)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state)
        paintRing(image, QRectF(4, 4, 40, 40), 0.2 + 0.7 * ((step++ * 37) % 100) / 100.0, 5);
}
BENCHMARK(BM_RingGaugeSmallNewValue)->Iterations(400)->Unit(benchmark::kMicrosecond);

// A large ring at rest (a countdown's, 150 points at scale 1) painted again
// every second: copied from kept pixels.
void BM_RingGaugeSameValue(benchmark::State& state)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintRing(image, QRectF(5, 5, 150, 150), 0.4, 12);
}
BENCHMARK(BM_RingGaugeSameValue)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The same ring as one picture in the pool (a tile that paints there, like
// the System tile), while the program's one pool thread is still busy with a
// service's reading (2 ms): the picture cannot start at once.
void BM_RingGaugePictureWhilePoolBusy(benchmark::State& state)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->setMaxThreadCount(1); // as the program bounds it
    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int step = 0;
    long switches = 0;
    for (auto _ : state) {
        image.fill(QColor(40, 60, 90, 160));
        QSemaphore started;
        pool->start([&started] {
            started.release();
            QThread::usleep(2000);
        });
        started.acquire();
        const long before = threadSwitches();
        QPainter p(&image);
        kit::paintAsOnePicture(p, QRectF(0, 0, 160, 160), [&](QPainter& q) {
            RingGauge::paint(q, QRectF(5, 5, 150, 150), 1, 0.2 + 0.7 * ((step * 37) % 100) / 100.0, 12,
                             QColor(80, 220, 120), QColor(255, 255, 255, 40));
        });
        p.end();
        ++step;
        switches += threadSwitches() - before;
        benchmark::DoNotOptimize(image.constBits());
        pool->waitForDone();
    }
    pool->setMaxThreadCount(limit);
    state.counters["thread_switches"] = double(switches) / double(state.iterations());
}
BENCHMARK(BM_RingGaugePictureWhilePoolBusy)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
