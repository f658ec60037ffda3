#include "host/ViewEnvironment.h"
#include "services/disks/DiskService.h"
#include "widgets/activity/ActivityView.h"
#include "widgets/disk/DiskView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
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

} // namespace

BENCHMARK(BM_ActivityLargePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskHugePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskPaintsOverFiveSeconds)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
