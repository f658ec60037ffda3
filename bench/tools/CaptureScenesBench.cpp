/*
 * Times the offscreen pictures: film frames, a batch item, the browse and gallery pages and the
 * editor. Each case registers the widget views first, then draws into a temporary directory that
 * goes away with the case. Repeated iterations reuse the same request or file path, so later ones
 * write over earlier output. Some cases also report the process's peak memory.
 */
#include "tools/CustomEditorPicture.h"
#include "tools/GalleryPictures.h"
#include "tools/MatrixBatch.h"
#include "tools/SnapshotFilm.h"
#include "widgets/WidgetViews.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace qv;

namespace {

// The peak is a high-water mark that never falls while the process lives. A case that runs after a
// hungrier one reports the earlier peak, so run a case alone to compare its memory.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One frame of a board scene at scale 2 (desk 2588 × 1456 px, deskmain 2804 × 1752).
void BM_FilmBoardFrame(benchmark::State& state, const char* scene)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    SnapshotFilm::Request r;
    r.dir = dir.path();
    r.scene = QString::fromLatin1(scene);
    r.frames = 1;
    r.scale = 2;
    for (auto _ : state)
        if (!SnapshotFilm::renderFilm(r))
            state.SkipWithError("the frame was not written");
    state.counters["peakMiB"] = peakMiB();
}
// The second argument names the case and the third is passed on as `scene`.
BENCHMARK_CAPTURE(BM_FilmBoardFrame, desk, "desk")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FilmBoardFrame, deskmain, "deskmain")->Unit(benchmark::kMillisecond)->Iterations(5);

// A desk film of 300 frames: the peak after 20 frames and after all of them.
void BM_FilmDeskMemory(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    SnapshotFilm::Request r;
    r.dir = dir.path();
    r.scene = QStringLiteral("desk");
    r.scale = 1;
    for (auto _ : state) {
        // The short film has to come first: as the peak cannot fall, a reading taken after 300
        // frames would hide the one for 20. If frames are not kept in memory, the two counters
        // should lie close together.
        r.frames = 20;
        SnapshotFilm::renderFilm(r);
        state.counters["peakMiB20"] = peakMiB();
        r.frames = 300;
        SnapshotFilm::renderFilm(r);
        state.counters["peakMiB300"] = peakMiB();
    }
}
BENCHMARK(BM_FilmDeskMemory)->Unit(benchmark::kSecond)->Iterations(1);

// One batch item (a large clock at scale 2) per run.
void BM_MatrixBatchItem(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    const QString batch = dir.filePath("b.json");
    QFile f(batch);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral(R"([{"kind":"clock","size":"large","path":"%1"}])").arg(dir.filePath("a.png")).toUtf8());
    // Closing flushes the JSON to disk; the batch is handed over as a path, so its text must be
    // complete in the file before the first run.
    f.close();
    for (auto _ : state)
        if (!MatrixBatch::run(batch, [](const QString&) {}))
            state.SkipWithError("the item was not drawn");
    state.counters["peakMiB"] = peakMiB();
}
BENCHMARK(BM_MatrixBatchItem)->Unit(benchmark::kMillisecond)->Iterations(10);

// Covers drawing the page and writing the file together, as do the two cases below; the returned
// `ok` decides whether the case is reported as failed.
void BM_BrowsePage(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    for (auto _ : state)
        if (!GalleryPictures::renderBrowse(dir.filePath("b.png"), false).ok)
            state.SkipWithError("the page was not written");
}
BENCHMARK(BM_BrowsePage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GalleryPage(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    for (auto _ : state)
        if (!GalleryPictures::renderGallery(dir.filePath("g.png"), std::nullopt).ok)
            state.SkipWithError("the page was not written");
}
BENCHMARK(BM_GalleryPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Draws the editor for "system" with both switches off.
void BM_EditorPicture(benchmark::State& state)
{
    registerBuiltInWidgetViews();
    QTemporaryDir dir;
    for (auto _ : state)
        if (!CustomEditorPicture::render(dir.filePath("e.png"), "system", false, false).ok)
            state.SkipWithError("the picture was not written");
}
BENCHMARK(BM_EditorPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
