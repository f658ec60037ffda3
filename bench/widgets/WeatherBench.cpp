#include "host/ViewEnvironment.h"
#include "widgets/weather/WeatherTileModel.h"
#include "widgets/weather/WeatherWidgetView.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QResizeEvent>
#include <benchmark/benchmark.h>
#include <memory>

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

// An extra-large tile at tile scale 1.4 (588 x 436.8 points), drawn at 2x.
struct WeatherDashboard {
    ViewEnvironment env;
    std::unique_ptr<WeatherWidgetView> view;
    QImage image;
    WeatherDashboard()
    {
        env.showsDemoContent = true; // a gallery tile follows the pointer without a service
        WidgetInstance i;
        i.kind = QStringLiteral("weather");
        i.size = WidgetSize::extraLarge;
        i.settings = WidgetSettings{};
        env.widgetInstance = i;
        view = std::make_unique<WeatherWidgetView>(WidgetSize::extraLarge, env);
        const QSize size(588, 437);
        view->resize(size);
        QResizeEvent resize(size, QSize());
        QCoreApplication::sendEvent(view.get(), &resize);
        image = QImage(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
    }
    void move(const QPointF& at)
    {
        QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &e);
    }
};

// The pointer moving from one hour of the dashboard's strip to the next:
// the focus changes, the tile is laid out again and the parts showing the
// focus are painted. Moves inside one cell are counted too: they must lay
// nothing out.
void BM_WeatherDashboardHover(benchmark::State& state)
{
    WeatherDashboard d;
    const auto row = d.view->bodyLayout().frame(QStringLiteral("hourrow"));
    if (!row) {
        state.SkipWithError("no hourly strip");
        return;
    }
    const QPointF a(row->left() + row->width() * 0.3, row->center().y());
    const QPointF b(row->left() + row->width() * 0.5, row->center().y());
    bool flip = false;
    int inCell = 0;
    for (auto _ : state) {
        d.move(flip ? a : b);
        // What the desktop repaints: the parts that show the focus.
        const QRegion dirty = d.view->focusRegion(false).value_or(QRegion(d.view->rect()));
        d.view->render(&d.image, dirty.boundingRect().topLeft(), dirty);
        flip = !flip;
        const int before = d.view->layouts();
        d.move((flip ? b : a) + QPointF(1, 0)); // a move inside the cell just focused
        inCell += d.view->layouts() - before;
        benchmark::DoNotOptimize(d.image.constBits());
    }
    state.counters["layouts_per_in_cell_move"] = benchmark::Counter(inCell, benchmark::Counter::kAvgIterations);
}

// The dashboard laid out again and painted at 2x, at rest.
void BM_WeatherDashboardPaint(benchmark::State& state)
{
    WeatherDashboard d;
    for (auto _ : state) {
        d.view->setEnvironment(d.env);
        d.view->render(&d.image);
        benchmark::DoNotOptimize(d.image.constBits());
    }
}

} // namespace

BENCHMARK(BM_WeatherDashboardHover)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherDashboardPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WeatherModelLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeatherLargePaint)->Unit(benchmark::kMicrosecond);
