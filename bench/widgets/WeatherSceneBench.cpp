#include "widgets/weather/scene/WeatherCAScene.h"
#include "widgets/weather/scene/WeatherSceneRenderer.h"
#include "widgets/weather/scene/WeatherScenery.h"

#include "scene/Layer.h"
#include "scene/LayerRenderer.h"
#include "scene/SceneModelCache.h"
#include "scene/Sprite.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The large tile's scene at 2x: 204 x 204 points, 408 x 408 pixels.
constexpr double kSceneSide = 204;

WeatherSceneSpec sceneBenchSpec(int which)
{
    WeatherSceneSpec spec;
    spec.intensity = WeatherIntensity::heavy;
    switch (which) {
    case 0: // a thunderstorm with wind from the west
        spec.condition = WxCondition::rain;
        spec.thunder = true;
        spec.wind = -2;
        break;
    case 1:
        spec.condition = WxCondition::snow;
        break;
    case 2:
        spec.condition = WxCondition::rain;
        spec.style = WeatherSceneStyle::classic;
        break;
    default:
        spec.condition = WxCondition::snow;
        spec.style = WeatherSceneStyle::classic;
        break;
    }
    return spec;
}

QImage sceneBenchCanvas()
{
    QImage image(int(2 * kSceneSide), int(2 * kSceneSide), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

// One canvas frame: the model's pictures rastered once per playing view, as the stage keeps them.
void BM_WeatherSceneCanvasFrame(benchmark::State& state)
{
    const WeatherSceneSpec spec = sceneBenchSpec(int(state.range(0)));
    const QSizeF size(kSceneSide, kSceneSide);
    SceneModel model = WeatherScenery::model(spec, size);
    for (ScenePicture& p : model.pictures) {
        const QImage image = Sprite::image(p.size, 2, p.draw);
        p.draw = [image](QPainter& painter, QSizeF s) { painter.drawImage(QRectF(QPointF(), s), image); };
    }
    const WeatherSceneRenderer classic{spec};
    QImage image = sceneBenchCanvas();
    double t = 137;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (spec.style == WeatherSceneStyle::classic)
            classic.draw(p, size, t);
        else
            model.draw(p, t);
        t += 1.0 / 30;
    }
}
BENCHMARK(BM_WeatherSceneCanvasFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Layer frames of a scene: the tree built once, then painted at a new time each frame.
void layerFrames(benchmark::State& state, const WeatherSceneSpec& spec, QSizeF size, double scale)
{
    auto root = Layer::create();
    root->setFrame(QRectF(QPointF(), size));
    WeatherCAScene{spec}.build(*root, size, scale);
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    double t = 137;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        LayerRenderer::render(p, *root, t);
        t += 1.0 / 30;
    }
    state.counters["layers"] = double(root->sublayers().size());
}

void BM_WeatherSceneLayerFrame(benchmark::State& state)
{
    layerFrames(state, sceneBenchSpec(int(state.range(0))), QSizeF(kSceneSide, kSceneSide), 2);
}
BENCHMARK(BM_WeatherSceneLayerFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A cache miss of the grand storm: the model composed, nothing drawn yet.
void BM_WeatherSceneModelBuild(benchmark::State& state)
{
    const WeatherSceneSpec spec = sceneBenchSpec(0);
    for (auto _ : state) {
        SceneModel m = WeatherScenery::make(spec, QSizeF(kSceneSide, kSceneSide));
        benchmark::DoNotOptimize(m.groups.data());
    }
}
BENCHMARK(BM_WeatherSceneModelBuild)->Unit(benchmark::kMillisecond);

// What one playing view keeps: the storm's pictures rastered at 2x.
void BM_WeatherScenePictureBytes(benchmark::State& state)
{
    const SceneModel model = WeatherScenery::model(sceneBenchSpec(int(state.range(0))), QSizeF(kSceneSide, kSceneSide));
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const ScenePicture& p : model.pictures)
            bytes += Sprite::image(p.size, 2, p.draw).sizeInBytes();
    }
    state.counters["pictureBytes"] = double(bytes);
    state.counters["pictures"] = double(model.pictures.size());
}
BENCHMARK(BM_WeatherScenePictureBytes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

// The starter's wide tile offline: snow behind the status, 184 x 76 points at
// 1x, by day and by night.
void BM_WeatherSceneLayerFrameWide(benchmark::State& state)
{
    WeatherSceneSpec spec;
    spec.condition = WxCondition::snow;
    spec.isNight = state.range(0) == 1;
    layerFrames(state, spec, QSizeF(184, 76), 1);
}
BENCHMARK(BM_WeatherSceneLayerFrameWide)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
