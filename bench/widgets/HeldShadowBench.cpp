#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "../BenchDesk.h"
#include "services/ApplicationTileServices.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"
#include "widgets/activity/ActivityWidget.h"
#include "widgets/calendar/CalendarWidget.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/network/NetworkView.h"
#include "widgets/network/NetworkWidget.h"
#include "widgets/system/SystemWidget.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace qv;

namespace {

struct Difference {
    int worst = 0;
    int pixels = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return {255, a.width() * a.height()};
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int level = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            d.worst = std::max(d.worst, level);
            d.pixels += level > 0;
        }
    return d;
}

// Live | fresh | difference five times over, for looking at.
QImage sideBySide(const QImage& live, const QImage& fresh)
{
    QImage out(live.width() * 3, live.height(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, live);
    p.drawImage(live.width(), 0, fresh);
    p.end();
    for (int y = 0; y < live.height() && live.size() == fresh.size(); ++y)
        for (int x = 0; x < live.width(); ++x) {
            const QRgb a = live.pixel(x, y), b = fresh.pixel(x, y);
            const auto five = [](int d) { return std::min(255, 5 * std::abs(d)); };
            out.setPixel(2 * live.width() + x, y,
                         qRgb(five(qRed(a) - qRed(b)), five(qGreen(a) - qGreen(b)), five(qBlue(a) - qBlue(b))));
        }
    return out;
}

// A large tile of `kind` on the desktop with the program's live services and
// clock, for twelve changes of its content (its readings, its digits; at most
// 40 s of real time) while the shadow's minute stands still, so that every
// change a minute's shadow keeps is kept. The window is then painted whole
// over a white and a mid-grey wallpaper, and again once the shadow is made
// afresh of the same content: the largest channel difference and how many
// pixels differ. The Network tile's readings are made here (traffic every
// second), as this machine's own may be quiet.
void BM_HeldShadowAgainstFresh(benchmark::State& state, const QString& kind)
{
    registerBuiltInWidgetViews();
    TickCoordinator ticker;
    ticker.setActive(true);
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = kind;
    instance.size = WidgetSize::large;
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.tickerReference = &ticker;
    env.animationPace = AnimationPace::paused();
    env.services = ApplicationTileServices::forLiveTiles(nullptr, nullptr);
    const auto host = bench::deskHost(instance, env);
    QCoreApplication::processEvents();
    QWidget* content = host->contentView();
    auto* shadow = content ? qobject_cast<TileContentShadow*>(content->graphicsEffect()) : nullptr;
    if (!shadow) {
        state.SkipWithError("no hosted view with a content shadow");
        return;
    }
    qint64 clock = 0;
    shadow->setClock([&] { return clock; });
    auto* network = qobject_cast<NetworkView*>(content);
    NetSample sample;
    sample.time = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    int step = 0;
    const auto reading = [&] {
        ++step;
        sample.rx += quint64(40'000 + 30'000 * std::sin(step * 0.7) + 9'000 * (step % 7));
        sample.tx += quint64(6'000 + 4'000 * std::cos(step * 1.3));
        sample.time = sample.time.addSecs(1);
        sample.monotonicMs += 1000;
        sample.each[QStringLiteral("eth0")] = {sample.rx, sample.tx};
        network->tick(sample);
    };
    if (network)
        for (int i = 0; i <= NetworkWidget::historyLength; ++i)
            reading();
    // Settled: the first content shadowed in the bench's minute.
    for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 2500;) {
        if (!settle.isValid())
            settle.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    clock += 60000;
    shadow->refreshHeld();
    host->repaint();
    const int held0 = shadow->held(), blurs0 = shadow->blurs();
    const auto changes = [&] { return shadow->held() - held0 + shadow->blurs() - blurs0; };
    // The window's own pixels are read from its store, which under a scale
    // factor is an image only while a paint is under way.
    if (host->devicePixelRatioF() != 1 || !dynamic_cast<QImage*>(host->backingStore()->paintDevice())) {
        state.SkipWithError("the window's store can be read only at scale 1 (QT_SCALE_FACTOR unset)");
        return;
    }
    const auto shown = [&](QColor wallpaper) {
        auto* store = static_cast<QImage*>(host->backingStore()->paintDevice());
        store->fill(wallpaper);
        host->repaint();
        return store->copy();
    };
    Difference white, grey;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 nextReading = 1000;
        while (changes() < 12 && elapsed.elapsed() < 40000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (network && elapsed.elapsed() >= nextReading) {
                reading();
                nextReading += 1000;
            }
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
        const QImage liveWhite = shown(Qt::white), liveGrey = shown(QColor(128, 128, 128));
        // The same content, its shadow made afresh.
        clock += 60000;
        content->update();
        const QImage freshWhite = shown(Qt::white), freshGrey = shown(QColor(128, 128, 128));
        white = compare(liveWhite, freshWhite);
        grey = compare(liveGrey, freshGrey);
        if (const QByteArray out = qgetenv("QV_BENCH_PICTURES"); !out.isEmpty()) {
            const QString base = QString::fromLocal8Bit(out) + QLatin1Char('/') + kind;
            sideBySide(liveWhite, freshWhite).save(base + QStringLiteral("-white.png"));
            sideBySide(liveGrey, freshGrey).save(base + QStringLiteral("-grey.png"));
        }
    }
    state.counters["changes"] = changes();
    state.counters["held"] = shadow->held() - held0;
    state.counters["white_worst_level"] = white.worst;
    state.counters["white_pixels"] = white.pixels;
    state.counters["grey_worst_level"] = grey.worst;
    state.counters["grey_pixels"] = grey.pixels;
}

BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, network, NetworkWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, system, SystemWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, activity, ActivityWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, countdown, CountdownWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, clock, ClockWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HeldShadowAgainstFresh, calendar, CalendarWidget::kind)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
