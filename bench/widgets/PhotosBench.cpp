#include "../photos/PhotoLike.h"
#include "services/photos/PhotoAlbum.h"
#include "widgets/photos/PhotoDrift.h"
#include "widgets/photos/PhotoSlideshow.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <QFile>

#include <unistd.h>

using namespace qv;

namespace {

// The blurred cover of a fitted photo for a panorama (4 x 2) tile at scale 2.
void BM_PhotosBlurredCoverPanoramaAtScale2(benchmark::State& state)
{
    const QImage photo = bench::photoLike({1680, 1120});
    for (auto _ : state)
        benchmark::DoNotOptimize(blurredCover(photo, QSize(888, 408), 44));
}
BENCHMARK(BM_PhotosBlurredCoverPanoramaAtScale2)->Unit(benchmark::kMillisecond);

// One frame of the drift on a large tile at scale 2, filled or fitted (at
// 10 frames a second a frame of t ms costs t % of a core).
void BM_PhotosDriftFrameLargeAtScale2(benchmark::State& state)
{
    const bool fit = state.range(0) != 0;
    PhotoLayer layer;
    const QImage photo = bench::photoLike(fit ? QSize(1120, 1680) : QSize(1680, 1120));
    QImage frame(408, 408, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    double t = 137;
    for (auto _ : state) {
        QPainter p(&frame);
        layer.prepare(photo, {204, 204}, 2, fit);
        layer.paint(p, DriftPose::at(t, {204, 204}));
        t += 0.1;
    }
    state.counters["builds"] = layer.builds();
}
BENCHMARK(BM_PhotosDriftFrameLargeAtScale2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The memory one tile holds at decode scale 2.5: the shown photo and the
// next one, both decoded at 4200 pixels; reported as the growth of the
// resident set while it holds them, and of its peak.
void BM_PhotosPeakMemoryAtDecodeScale25(benchmark::State& state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i)
        bench::photoLike({6000, 4000}).save(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), "JPG", 90);
    const auto residentMB = [] {
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        const QList<QByteArray> fields = status.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0.0;
    };
    const double before = residentMB();
    double grown = 0;
    PhotoAlbum::decodeScale = 2.5;
    for (auto _ : state) {
        PhotoSlideshow::Inputs in;
        in.live = true;
        in.folder = dir.path();
        PhotoSlideshow show(PhotoSlideshow::standardAlbum(), [in] { return in; }, [] { return QDateTime::currentDateTimeUtc(); });
        show.reloadFolder();
        while (!show.pending() || show.jobsInFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        grown = residentMB() - before;
        state.counters["shownWidth"] = show.current()->image.width();
    }
    PhotoAlbum::decodeScale = 1.0;
    state.counters["heldMB"] = grown;
}
BENCHMARK(BM_PhotosPeakMemoryAtDecodeScale25)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
