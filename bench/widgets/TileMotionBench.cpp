#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "kit/Motion.h"
#include "platform/BatteryReader.h"
#include "widgets/airquality/AirQualityView.h"
#include "widgets/battery/BatteryView.h"
#include "widgets/btdevices/BTDevicesView.h"
#include "widgets/passwordgenerator/PasswordGeneratorView.h"
#include "widgets/unitconverter/UnitConverterView.h"
#include "widgets/reminders/RemindersView.h"

#include <QImage>
#include <QTimeZone>
#include <cmath>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

WidgetInstance instance(const QString& kind, WidgetSize size, const WidgetSettings& settings)
{
    return WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
}

// Paints what one frame of a moving part repaints: its place cleared, as a
// translucent window's repaint clears only what it repaints, then the layout
// clipped to it, at 2x.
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

// One frame of a large Battery tile's number rolling from 37 to 38 (aim under 1 ms).
void BM_BatteryRollFrame(benchmark::State& state)
{
    BatterySnapshot s;
    s.percent = 37;
    s.hasBattery = true;
    s.timeToEmpty = 5700;
    BatteryReader::pinned = s;
    ViewEnvironment env;
    env.widgetInstance = instance(QStringLiteral("battery"), WidgetSize::large, {{QStringLiteral("style"), QStringLiteral("ring")}});
    BatteryView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    s.percent = 38;
    BatteryReader::pinned = s;
    view.readAgain();
    const QRect place = view.bodyLayout().frame(QStringLiteral("percent")).value_or(QRectF()).toAlignedRect();
    QImage image(340 * 2, 340 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 0.27);
        paintFrame(image, view.bodyLayout(), place);
    }
    BatteryReader::pinned.reset();
}
BENCHMARK(BM_BatteryRollFrame)->Unit(benchmark::kMillisecond);

// One frame of a Reminders checkmark springing in on a huge tile (aim under
// 0.3 ms). `range(0)` 0: over the whole spring (0.5 s), its row fading to its
// done look over the first 0.25 s (each of those frames repaints the fading
// row's plate); 1: the spring's frames after the row's fade.
void BM_CheckmarkSpringFrame(benchmark::State& state)
{
    const double from = state.range(0) == 1 ? 0.25 : 0;
    ViewEnvironment env;
    env.showsDemoContent = true;
    env.widgetInstance = instance(QStringLiteral("reminders"), WidgetSize::huge, {{QStringLiteral("showCompleted"), QStringLiteral("on")}});
    RemindersView view(WidgetSize::huge, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(view.sizeHint());
    view.edit(QStringLiteral("mock-2"), ReminderEdit::Action::toggle);
    const QRect place = view.bodyLayout().frame(QStringLiteral("check.mock-2")).value_or(QRectF()).toAlignedRect();
    QImage image(view.width() * 2, view.height() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = from + std::fmod(t - from + 0.016, 0.5 - from);
        paintFrame(image, view.bodyLayout(), place);
    }
}
BENCHMARK(BM_CheckmarkSpringFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The same place repainted at rest, ticked, for comparison: what any repaint of it costs.
void BM_CheckmarkAtRest(benchmark::State& state)
{
    ViewEnvironment env;
    env.showsDemoContent = true;
    env.widgetInstance = instance(QStringLiteral("reminders"), WidgetSize::huge, {{QStringLiteral("showCompleted"), QStringLiteral("on")}});
    RemindersView view(WidgetSize::huge, env);
    view.resize(view.sizeHint());
    view.edit(QStringLiteral("mock-2"), ReminderEdit::Action::toggle);
    const QRect place = view.bodyLayout().frame(QStringLiteral("check.mock-2")).value_or(QRectF()).toAlignedRect();
    QImage image(view.width() * 2, view.height() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state)
        paintFrame(image, view.bodyLayout(), place);
}
BENCHMARK(BM_CheckmarkAtRest)->Unit(benchmark::kMillisecond);

// One frame of the Password Generator's meter rippling lit on a large tile.
void BM_PasswordRippleFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.widgetInstance = instance(QStringLiteral("passwordgenerator"), WidgetSize::large,
                                  {{QStringLiteral("length"), QStringLiteral("8")}, {QStringLiteral("digits"), QStringLiteral("false")},
                                   {QStringLiteral("symbols"), QStringLiteral("false")}});
    PasswordGeneratorView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.toggleSet(2);
    view.toggleSet(3);
    view.setLength(32);
    const QRect place = kit::placeOfParts(view.motion(), view.bodyLayout()).value_or(QRect());
    QImage image(340 * 2, 340 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 0.6);
        paintFrame(image, view.bodyLayout(), place);
    }
}
BENCHMARK(BM_PasswordRippleFrame)->Unit(benchmark::kMillisecond);

// One frame of the Unit Converter's category pill sliding on a large tile.
void BM_ConverterPillFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.widgetInstance = instance(QStringLiteral("unitconverter"), WidgetSize::large, {});
    UnitConverterView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.nextCategory();
    const QRect place = view.bodyLayout().frame(QStringLiteral("pill")).value_or(QRectF()).toAlignedRect().adjusted(-2, -2, 2, 2);
    QImage image(340 * 2, 340 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 0.4);
        paintFrame(image, view.bodyLayout(), place);
    }
}
BENCHMARK(BM_ConverterPillFrame)->Unit(benchmark::kMillisecond);

// One frame of a Bluetooth connecting wheel turning in its button.
void BM_ConnectingWheelFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.interactionDemo = true;
    env.widgetInstance = instance(QStringLiteral("btdevices"), WidgetSize::wideTall, {{QStringLiteral("_connecting"), QStringLiteral("demo-mouse")}});
    BTDevicesView view(WidgetSize::wideTall, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(354, 538);
    const QRect place = kit::placeOfParts(view.motion(), view.bodyLayout()).value_or(QRect());
    QImage image(354 * 2, 538 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, 1.0);
        paintFrame(image, view.bodyLayout(), place);
    }
}
BENCHMARK(BM_ConnectingWheelFrame)->Unit(benchmark::kMillisecond);

// Repaints the place of every part of `view` that moves, frame after frame
// over `span` seconds of its motion (aim: under 2 ms a frame for a roll, a
// fade or a spin).
template <typename View>
void playMovingParts(benchmark::State& state, View& view, double& t, double span)
{
    t = 0.05;
    const QRect place = kit::placeOfParts(view.motion(), view.bodyLayout()).value_or(QRect());
    QImage image(view.width() * 2, view.height() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        t = std::fmod(t + 0.016, span);
        paintFrame(image, view.bodyLayout(), place);
    }
    state.counters["place_px"] = double(place.width() * place.height());
}

// A large Password Generator after Generate: its arrows turn a full turn on
// a spring while the new password fades in (0.22 s).
void BM_PasswordSpinAndFadeFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = instance(QStringLiteral("passwordgenerator"), WidgetSize::large, {});
    PasswordGeneratorView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.regenerateTapped();
    playMovingParts(state, view, t, 0.6);
}
BENCHMARK(BM_PasswordSpinAndFadeFrame)->Unit(benchmark::kMillisecond);

// A large Air Quality tile switching from the EU to the US index: the
// number rolls and the gauge's arc eases over 0.8 s.
void BM_AirQualityRollFrame(benchmark::State& state)
{
    ViewEnvironment env;
    env.showsDemoContent = true;
    env.pinnedTime = QDateTime(QDate(2026, 12, 17), QTime(9, 30), QTimeZone("Europe/Berlin"));
    env.widgetInstance = instance(QStringLiteral("airquality"), WidgetSize::large, {});
    AirQualityView view(WidgetSize::large, env);
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(340, 340);
    view.flipScale();
    playMovingParts(state, view, t, 0.8);
}
BENCHMARK(BM_AirQualityRollFrame)->Unit(benchmark::kMillisecond);

} // namespace
