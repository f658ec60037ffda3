#include "host/ViewEnvironment.h"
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

} // namespace

BENCHMARK(BM_ActivityLargePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskHugePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskPaintsOverFiveSeconds)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CompareActivityLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareSystemLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareCalendarLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareEnergyLayout)->Arg(0)->Arg(1);
BENCHMARK(BM_CompareNewsLayout)->Arg(0)->Arg(1);
