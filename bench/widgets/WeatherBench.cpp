#include "host/ViewEnvironment.h"
#include "widgets/weather/WeatherTileModel.h"
#include "widgets/weather/WeatherWidgetView.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// A live reading of the size a large tile shows: 12 hours, 7 days of 12 hours, 12 rain steps.
WxLive weatherBenchReading()
{
    WxLive live;
    live.city = QStringLiteral("Berlin");
    live.temp = 17, live.feels = 15, live.hi = 21, live.lo = 9;
    live.timeZone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 12; ++i)
        live.hourly.push_back({QString::number(i), WxCondition(i % 4), 10 + i});
    for (int d = 0; d < 7; ++d) {
        WxLiveDay day{now.addDays(d), WxCondition(d % 4), 8 + d, 18 + d, {}, {}};
        day.hours = live.hourly;
        live.daily.push_back(day);
    }
    for (int k = 0; k < 12; ++k)
        live.rain.push_back({now.addSecs(900LL * k), 0.1 * k});
    live.air = WxAirQuality{27, 8, 12};
    return live;
}

// What each weather-service change costs a large tile before painting: the model rebuilt.
void BM_WeatherModelLarge(benchmark::State& state)
{
    WeatherTileModel::Inputs in;
    in.size = WidgetSize::large;
    in.isLiveSurface = in.fetchesLiveData = true;
    in.now = QDateTime::currentDateTime();
    in.service = WeatherTileModel::Service{{WeatherService::Status::ready, weatherBenchReading(), {}}, {}, {}};
    for (auto _ : state) {
        WeatherTileModel model(in);
        benchmark::DoNotOptimize(model.reading().daily.size());
    }
}

// A large picture tile at 2x laid out again and painted, scene off.
void BM_WeatherLargePaint(benchmark::State& state)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance i;
    i.kind = QStringLiteral("weather");
    i.settings = WidgetSettings{{QStringLiteral("condition"), QStringLiteral("clear")}};
    env.widgetInstance = i;
    WeatherWidgetView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env);
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

BENCHMARK(BM_WeatherModelLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeatherLargePaint)->Unit(benchmark::kMicrosecond);
