/*
 * Measures what one sky of glows costs per frame and what it costs to set up. busySky makes a
 * SceneModel, which is then either built into a Layer tree and rendered through renderFrame, or
 * drawn straight from the model. The frame benchmarks share the same tile size, scale and image
 * format, so their times can be set side by side. Model, tree and image are prepared before the
 * timed loops, except in the build benchmark, where building the tree is the thing timed. Scene
 * time moves on by 1/30 with each frame, so successive iterations draw different moments.
 */
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/SceneModel.h"
#include "scene/SceneRandom.h"
#include "scene/SceneScript.h"

#include <QPainter>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace qv;

namespace {

// A tile-sized sky of drifting, fading glows and streaks.
SceneModel busySky(QSizeF size, int count)
{
    SceneModel m;
    m.size = size;
    auto glow = [](QColor c, double d) {
        return ScenePicture { QSizeF(d, d), [c](QPainter& p, QSizeF s) {
                                 QRadialGradient g(QPointF(s.width() / 2, s.height() / 2), s.width() / 2);
                                 // The rim keeps the centre's hue and drops only its alpha,
                                 // reaching zero at half the picture's width.
                                 g.setColorAt(0, c);
                                 g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
                                 p.fillRect(QRectF(QPointF(), s), g);
                             } };
    };
    m.pictures = { glow(Qt::white, 10), glow(QColor(180, 210, 255), 28), glow(QColor(255, 220, 160), 60) };
    SceneRandom r({ "bench", "sky" });
    SceneGroup g;
    g.opacity = SceneTrack::wander(0.6, 1, 4, r, true);
    g.opacityDuration = 30;
    for (int i = 0; i < count; ++i) {
        SceneScript s(QPointF(r.unit() * size.width(), r.unit() * size.height()), 0.3 + 0.7 * r.unit());
        s.record();
        // The script carries its state from key to key: time and position add to the previous key,
        // while opacity and scale are drawn anew.
        for (int k = 0; k < 3; ++k) {
            s.time += r.around(4, 2) + 0.004;
            s.position += QPointF(r.around(0, 30), r.around(10, 10));
            s.opacity = r.unit();
            s.scale = 0.5 + r.unit();
            s.record();
        }
        // Mostly small stars, some haze, a few large glows.
        const int picture = i % 20 == 0 ? 2 : (i % 5 == 0 ? 1 : 0);
        // The index points into m.pictures. Of 200 elements, 10 take the 60 wide glow, 30 the 28
        // wide one and 160 the 10 wide one; 20 has to be tested before 5, since its multiples are
        // multiples of 5 too.
        g.elements.push_back(s.element(picture, r.unit(), QPointF(0.5, 0.5)));
    }
    m.groups.push_back(g);
    return m;
}

constexpr double kScale = 2.75;
const QSizeF kTile(420, 312);

QImage target()
{
    // In device pixels: 420 x 312 at 2.75 gives 1155 x 858. The ratio set below lets painters go
    // on working in tile units.
    QImage img(int(std::ceil(kTile.width() * kScale)), int(std::ceil(kTile.height() * kScale)),
        QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(kScale);
    return img;
}

std::shared_ptr<Layer> builtSky(int count)
{
    // The model ends with this function while the tree lives on, so nothing that build puts into
    // the tree may refer back to it.
    const SceneModel model = busySky(kTile, count);
    auto root = Layer::create();
    root->setFrame(QRectF(QPointF(), kTile));
    root->masksToBounds = true;
    model.build(*root, kScale);
    return root;
}

// One frame into the picture. `painterOnly` clips the painter, so that QPainter
// draws every sprite instead of the compositor blending them in.
void renderFrame(QImage& img, const Layer& root, double t, bool painterOnly)
{
    // Sprites blend over what is already there, so the previous frame has to be wiped first.
    img.fill(Qt::transparent);
    // The painter ends when the function returns, so the frame is then complete in img; the pool
    // task below signals only after that.
    QPainter p(&img);
    if (painterOnly)
        p.setClipRect(QRectF(QPointF(), kTile));
    LayerRenderer::render(p, root, t);
}

void BM_CompositorFrame(benchmark::State& state)
{
    const auto root = builtSky(int(state.range(0)));
    QImage img = target();
    double t = 137;
    for (auto _ : state) {
        renderFrame(img, *root, t, false);
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_CompositorFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame drawn by QPainter alone, for comparison: from the calling
// thread (arg 0), where the raster engine hands tall scaled pictures to
// the global thread pool and waits, and from a task of that pool (arg 1),
// where it does not.
void BM_CompositorFramePainterOnly(benchmark::State& state)
{
    const auto root = builtSky(200);
    QImage img = target();
    double t = 137;
    const bool inPool = state.range(0) != 0;
    for (auto _ : state) {
        if (inPool) {
            QSemaphore done;
            QThreadPool::globalInstance()->start([&] {
                renderFrame(img, *root, t, true);
                done.release();
            });
            // Waiting here keeps t from moving on, and the iteration from ending, before the task
            // has drawn the frame it reads by reference.
            done.acquire();
        } else {
            renderFrame(img, *root, t, true);
        }
        t += 1.0 / 30;
    }
}
// Wall time is needed: with arg 1 the benchmark's own thread just waits, and its CPU time would
// leave the frame out.
BENCHMARK(BM_CompositorFramePainterOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasDraw(benchmark::State& state)
{
    const SceneModel model = busySky(kTile, int(state.range(0)));
    QImage img = target();
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        // A new painter has neither of these hints on, so they are set again for each frame.
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        model.draw(p, t);
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_CanvasDraw)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Adds up a layer, its animations and, by recursion, its sublayers. Vectors count by capacity, the
// room they hold, not by size; key strings are left out, so the sum is an estimate.
size_t treeBytes(const Layer& layer)
{
    size_t bytes = sizeof(Layer);
    for (const QString& key : layer.animationKeys()) {
        const LayerAnimation* a = layer.animation(key);
        bytes += sizeof(LayerAnimation) + a->values.capacity() * sizeof(LayerValue) + a->keyTimes.capacity() * sizeof(double);
    }
    for (const auto& sub : layer.sublayers())
        bytes += treeBytes(*sub);
    return bytes;
}

void BM_BuildScene(benchmark::State& state)
{
    const SceneModel model = busySky(kTile, int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        // A new root each time, so that a build never adds to the tree of the one before.
        auto root = Layer::create();
        model.build(*root, kScale);
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        // Layers and animations, plus each picture once (shared by its elements).
        bytes = treeBytes(*root);
        // Four bytes a pixel, each side rounded up: the 10 wide glow is 27.5 pixels, so 28 x 28 x
        // 4 = 3136 bytes.
        for (const auto& p : model.pictures)
            bytes += size_t(std::ceil(p.size.width() * kScale) * std::ceil(p.size.height() * kScale) * 4);
        // The root goes out of scope after this, so taking the tree down is part of the measured
        // time.
        state.ResumeTiming();
    }
    state.counters["bytes_per_built_scene"] = double(bytes);
}
BENCHMARK(BM_BuildScene)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

