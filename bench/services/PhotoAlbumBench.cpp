/*
 * Times PhotoAlbum on real files in a temporary folder: listing a large folder, and loading one
 * big JPEG from its path. The files are written before the timed loop and removed with the
 * QTemporaryDir, and the counters show what came back.
 */
#include "../photos/PhotoLike.h"
#include "services/photos/PhotoAlbum.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Listing and sorting a folder of 10,000 pictures (and a few other files).
void BM_PhotoAlbumListsTenThousandFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 10000; ++i) {
        // Multiples of 3 get the upper-case ending, 3,334 of the 10,000, so the listing has to
        // accept both cases. The files stay empty.
        QFile f(dir.filePath(QStringLiteral("IMG_%1.%2").arg(i).arg(i % 3 == 0 ? "JPG" : "jpg")));
        f.open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < 50; ++i) {
        QFile f(dir.filePath(QStringLiteral("notes-%1.txt").arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    qsizetype listed = 0;
    for (auto _ : state)
        listed = PhotoAlbum::imageFiles(dir.path(), state.range(0) ? std::optional<quint64>(42) : std::nullopt).size();
    // Reads 10,000 when the 50 text files are left out.
    state.counters["files"] = double(listed);
}
BENCHMARK(BM_PhotoAlbumListsTenThousandFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 24-megapixel JPEG decoded to 1680 pixels on its longest side.
void BM_PhotoAlbumDecodes24MegapixelJpeg(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    bench::photoLike({6000, 4000}).save(path, "JPG", 90);
    // Shared by the whole process, so it is set before the first load.
    PhotoAlbum::decodeScale = 1.0;
    QSize size;
    for (auto _ : state)
        size = PhotoAlbum::load(path).size();
    state.counters["width"] = size.width();
    state.counters["fileMB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_PhotoAlbumDecodes24MegapixelJpeg)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
