#include "../BenchDesk.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "services/activity/ActivityService.h"
#include "widgets/WidgetViews.h"
#include "services/disks/DiskService.h"
#include "widgets/activity/ActivityView.h"
#include "widgets/calendar/CalendarWidgetView.h"
#include "widgets/common/PaintDigest.h"
#include "widgets/disk/DiskView.h"
#include "widgets/energy/EnergyView.h"
#include "widgets/news/NewsView.h"
#include "widgets/system/SystemView.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QThread>
#include <cmath>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

ViewEnvironment pictureOf(const QString& kind, WidgetSize size)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance i;
    i.kind = kind;
    i.size = size;
    i.settings = WidgetSettings{};
    env.widgetInstance = i;
    return env;
}

template <typename View>
void paintPicture(benchmark::State& state, const QString& kind, WidgetSize size)
{
    const ViewEnvironment env = pictureOf(kind, size);
    View view(size, env);
    view.resize(view.sizeHint());
    QImage img(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.setEnvironment(env); // laid out again, as a new reading would
        view.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One large Activity tile at 2x laid out and painted offscreen.
void BM_ActivityLargePaint(benchmark::State& state)
{
    paintPicture<ActivityView>(state, QStringLiteral("activity"), WidgetSize::large);
}

// One huge Disks tile at 2x laid out and painted offscreen.
void BM_DiskHugePaint(benchmark::State& state)
{
    paintPicture<DiskView>(state, QStringLiteral("disk"), WidgetSize::huge);
}

class Paints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Paints a shown live Disks tile takes over 5 s at the smooth pace: with a
// nearly full volume its glow pulses (at most 10 a second), without one none
// after the first.
void BM_DiskPaintsOverFiveSeconds(benchmark::State& state)
{
    const bool critical = state.range(0) != 0;
    const qint64 free = critical ? 50 : 500;
    DiskService::System system{
        [] { return QList<platform::MountTable::Mount>{{"/", "/dev/root", "ext4"}, {"/media/stick", "/dev/sdb1", "vfat"}}; },
        [free](const QString&) { return std::optional<platform::MountTable::Capacity>({1000, free, free}); },
        [] { return QHash<QString, platform::UDisks::Device>(); },
        [](const platform::UDisks::Device&, QString*) { return false; }};
    DiskService service(system);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.services.disks = &service;
    for (auto _ : state) {
        DiskView view(WidgetSize::large, env);
        view.show();
        QElapsedTimer settle;
        settle.start();
        while (!service.hasRead() && settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        Paints paints;
        view.installEventFilter(&paints);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.counters["paints_per_s"] = paints.count / 5.0;
        state.counters["pulsing"] = view.isPulsing() ? 1 : 0;
    }
}

// The two ways a laid-out tile tells whether a new layout paints anything
// else: range 0 records a QPicture and compares its bytes, range 1 digests
// each command and compares the digests (what updateIfChanged does).
[[gnu::noinline]] bool samePicture(const kit::Layout& layout, QByteArray& recorded)
{
    QPicture picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    layout.paint(p);
    p.end();
    QByteArray drawn(picture.data(), qsizetype(picture.size()));
    const bool same = drawn == recorded;
    recorded = std::move(drawn);
    return same;
}

[[gnu::noinline]] bool sameDigest(const kit::Layout& layout, const QSize& size, PaintDigest& digest)
{
    PaintDigest drawn = PaintDigest::of(size, [&layout](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        layout.paint(p);
    });
    const auto changed = drawn.changedFrom(digest, QRect(QPoint(), size));
    digest = std::move(drawn);
    return changed && changed->isEmpty();
}

template <typename View>
void compareLayout(benchmark::State& state, const QString& kind)
{
    const ViewEnvironment env = pictureOf(kind, WidgetSize::large);
    View view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    QByteArray recorded;
    PaintDigest digest;
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) == 0 ? samePicture(view.bodyLayout(), recorded)
                                                     : sameDigest(view.bodyLayout(), view.size(), digest));
}

void BM_CompareActivityLayout(benchmark::State& state) { compareLayout<ActivityView>(state, QStringLiteral("activity")); }
void BM_CompareSystemLayout(benchmark::State& state) { compareLayout<SystemView>(state, QStringLiteral("system")); }
void BM_CompareCalendarLayout(benchmark::State& state) { compareLayout<CalendarWidgetView>(state, QStringLiteral("calendar")); }
void BM_CompareEnergyLayout(benchmark::State& state) { compareLayout<EnergyView>(state, QStringLiteral("energy")); }
void BM_CompareNewsLayout(benchmark::State& state) { compareLayout<NewsView>(state, QStringLiteral("news")); }

// The Activity reading of second `step` on a busy machine: eight cores, the
// memory and the busiest programs moving (the same for every run).
ActivitySnapshot busyReading(int step)
{
    ActivitySnapshot s;
    for (int c = 0; c < 8; ++c)
        s.cores << std::clamp(0.35 + 0.3 * std::sin(step * 0.9 + c * 1.7) + 0.05 * ((step + c) % 3), 0.0, 1.0);
    s.memTotal = 32e9;
    s.memApp = 11e9 + 4e8 * std::sin(step * 0.4);
    s.memWired = 3e9 + 1e8 * (step % 5);
    s.memCompressed = 1e9;
    const QStringList names{QStringLiteral("compiler"), QStringLiteral("browser"), QStringLiteral("editor"),
                            QStringLiteral("indexer"), QStringLiteral("player"), QStringLiteral("shell")};
    for (int i = 0; i < 6; ++i) {
        const int at = (i + step / 3) % 6;
        s.byCPU << ActivityProcess{100 + at, names[at], 0.6 / (i + 1) + 0.01 * (step % 7), qint64(1e9 / (at + 1))};
        s.byMemory << ActivityProcess{200 + i, names[i], 0.05, qint64(2e9 / (i + 1) + 1e6 * step)};
    }
    return s;
}

// One reading of the hosted Activity tile, through to the window's repaint
// (measured apart from the warm-up's under callgrind's --toggle-collect).
void takeActivityReading(ActivityService& service, const QDateTime& at)
{
    service.refreshIfStale(at);
    while (service.isReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
[[gnu::noinline]] void warmActivityReading(ActivityService& service, const QDateTime& at) { takeActivityReading(service, at); }
[[gnu::noinline]] void activityReading(ActivityService& service, const QDateTime& at) { takeActivityReading(service, at); }

// A new reading of a live Activity tile of `size` hosted as on the desktop
// at rest (motion paused): the reading laid out, the window repainted through
// the content's shadow. Readings are at least half a second apart. (Named
// apart from activityReading, the one --toggle-collect looks for.)
void deskActivityBench(benchmark::State& state, WidgetSize size)
{
    registerBuiltInWidgetViews();
    int step = 0;
    ActivityService service([&](const QDateTime& now) {
        ActivitySnapshot s = busyReading(step);
        s.sampledAt = now;
        return s;
    });
    WidgetInstance instance;
    instance.id = QUuid::createUuid();
    instance.kind = QStringLiteral("activity");
    instance.size = size;
    instance.settings = WidgetSettings{};
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.hardwareSamplingAllowed = false; // the bench's readings only
    env.animationPace = AnimationPace::paused();
    env.services.activity = &service;
    const auto host = bench::deskHost(instance, env);
    QCoreApplication::processEvents();
    auto* view = qobject_cast<ActivityView*>(host->contentView());
    if (!view) {
        state.SkipWithError("no hosted activity view");
        return;
    }
    QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const auto reading = [&](bool warm) {
        ++step;
        at = at.addSecs(5);
        (warm ? warmActivityReading : activityReading)(service, at);
    };
    for (int i = 0; i < 3; ++i)
        reading(true);
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(510);
        state.ResumeTiming();
        reading(false);
    }
    // The window after the readings, to compare builds: QVN_ACTIVITY_PNG=FILE.
    if (const QByteArray out = qgetenv("QVN_ACTIVITY_PNG"); !out.isEmpty())
        host->grab().toImage().save(QString::fromLocal8Bit(out));
    state.counters["layouts"] = view->layouts();
}
void BM_ActivityLargeReadingOnDesk(benchmark::State& state) { deskActivityBench(state, WidgetSize::large); }
void BM_ActivityHugeReadingOnDesk(benchmark::State& state) { deskActivityBench(state, WidgetSize::huge); }
BENCHMARK(BM_ActivityLargeReadingOnDesk)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivityHugeReadingOnDesk)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_ActivityLargePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskHugePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskPaintsOverFiveSeconds)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CompareActivityLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareSystemLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareCalendarLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareEnergyLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareNewsLayout)->Arg(0)->Arg(1);
