#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/Motion.h"
#include "widgets/airquality/AirQualityView.h"
#include "widgets/passwordgenerator/PasswordGeneratorView.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace qv;

// One frame of a roll, a fade or a spin costs what repainting its place
// costs: the place cleared, as a translucent window's repaint clears only
// what it repaints, then the layout clipped to it, at 2x. Aim: under 2 ms.

namespace {

WidgetInstance instance(const QString& kind, WidgetSize size, const WidgetSettings& settings = {})
{
    return WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
}

void paintFrame(QImage& image, const kit::Layout& layout, const QRect& place)
{
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(place, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(place);
    layout.paint(p);
}

// A large Password Generator after Generate: its arrows turn a full turn on
// a spring while the new password fades in (0.22 s); the place is every part
// that moves.
void BM_PasswordSpinAndFadeFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = instance(QStringLiteral("passwordgenerator"), WidgetSize::large);
    PasswordGeneratorView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.regenerateTapped();
    t = 0.05;
    const QRect place = kit::placeOfParts(view.motion(), view.bodyLayout()).value_or(QRect());
    QImage image(340 * 2, 340 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 0.6);
        paintFrame(image, view.bodyLayout(), place);
    }
    state.counters["place_px"] = double(place.width() * place.height());
}
BENCHMARK(BM_PasswordSpinAndFadeFrame)->Unit(benchmark::kMillisecond);

// A large Air Quality tile switching from the EU to the US index: the
// number rolls and the gauge's arc eases over 0.8 s.
void BM_AirQualityRollFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.showsDemoContent = true;
    env.pinnedTime = QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone("Europe/Berlin"));
    env.widgetInstance = instance(QStringLiteral("airquality"), WidgetSize::large);
    AirQualityView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.flipScale();
    t = 0.05;
    const QRect place = kit::placeOfParts(view.motion(), view.bodyLayout()).value_or(QRect());
    QImage image(340 * 2, 340 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 0.8);
        paintFrame(image, view.bodyLayout(), place);
    }
    state.counters["place_px"] = double(place.width() * place.height());
}
BENCHMARK(BM_AirQualityRollFrame)->Unit(benchmark::kMillisecond);

} // namespace
