#include "kit/Drawing.h"
#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "widgets/starfield/StarfieldCAScene.h"
#include "widgets/starfield/StarfieldSky.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A large dense classic sky: 352 stars (the most there are) and two clouds.
constexpr QSizeF kArea(338, 338);

// One canvas frame at 2x at a new scene time each frame, a shooting star
// among them (the aim at 18 fps is under 3 ms).
void BM_StarfieldCanvasFrame(benchmark::State& state)
{
    StarfieldSky::Frame f;
    f.widgetSize = WidgetSize::large;
    f.settings.natural = false;
    f.settings.density = 1.6;
    f.inks = StarfieldSky::inks(QColor(10, 132, 255), false, false);
    if (StarfieldSky::starCount(kArea.width(), kArea.height(), f.widgetSize, 1.6) != 352)
        state.SkipWithError("not the largest sky");
    QImage img((kArea * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        // As the tile paints it: one picture on a thread of the pool.
        kit::paintAsOnePicture(p, QRectF(QPointF(), kArea), [&](QPainter& q) { StarfieldSky::draw(q, kArea, t, f); });
        p.end();
        t += 1.0 / 18;
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_StarfieldCanvasFrame)->Unit(benchmark::kMillisecond);

// The parts of that frame: the two clouds, then the 352 stars.
void canvasPart(benchmark::State& state, bool clouds)
{
    const StarfieldSky::Inks ink = StarfieldSky::inks(QColor(10, 132, 255), false, false);
    QImage img((kArea * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (clouds)
            StarfieldSky::drawNebula(p, kArea, t, WidgetSize::large, false, ink);
        else
            StarfieldSky::drawStars(p, kArea, t, WidgetSize::large, 1.6, ink);
        p.end();
        t += 1.0 / 18;
        benchmark::DoNotOptimize(img.constBits());
    }
}
void BM_StarfieldCanvasClouds(benchmark::State& state) { canvasPart(state, true); }
void BM_StarfieldCanvasStars(benchmark::State& state) { canvasPart(state, false); }
BENCHMARK(BM_StarfieldCanvasClouds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StarfieldCanvasStars)->Unit(benchmark::kMillisecond);

// The layer scene of the same sky with all 20 shooting-star slots in it:
// every layer's animated state evaluated at a new scene time (the aim is under 2 ms).
void BM_StarfieldLayerSceneEvaluate(benchmark::State& state)
{
    StarfieldCAScene scene;
    scene.size = WidgetSize::large;
    scene.natural = false;
    scene.density = 1.6;
    scene.accent = QColor(10, 132, 255);
    auto root = Layer::create();
    scene.build(*root, kArea, 2);
    double t = 137;
    for (auto _ : state) {
        double sum = 0;
        for (const auto& layer : root->sublayers()) {
            const LayerState s = layer->presentation(layer->localTime(t));
            sum += s.position.x() + s.opacity;
            for (const auto& child : layer->sublayers())
                sum += child->presentation(child->localTime(layer->localTime(t))).opacity;
        }
        t += 1.0 / 18;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["layers"] = double(root->sublayers().size());
}
BENCHMARK(BM_StarfieldLayerSceneEvaluate)->Unit(benchmark::kMillisecond);

// The same layer scene evaluated and painted into a 2x picture, as a frame of the live tile.
void BM_StarfieldLayerSceneFrame(benchmark::State& state)
{
    StarfieldCAScene scene;
    scene.size = WidgetSize::large;
    scene.natural = false;
    scene.density = 1.6;
    scene.accent = QColor(10, 132, 255);
    auto root = Layer::create();
    root->setFrame(QRectF(QPointF(), kArea));
    scene.build(*root, kArea, 2);
    QImage img((kArea * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 137;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        LayerRenderer::render(p, *root, t);
        p.end();
        t += 1.0 / 18;
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_StarfieldLayerSceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
