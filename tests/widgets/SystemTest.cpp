#include "widgets/system/SystemCharts.h"
#include "widgets/system/SystemHistory.h"
#include "widgets/system/SystemSettingsView.h"
#include "widgets/system/SystemTileModel.h"
#include "widgets/system/SystemView.h"
#include "widgets/system/SystemWidget.h"

#include "TileInstance.h"
#include "kit/Layout.h"
#include "parts/RingGauge.h"
#include "parts/RollingNumber.h"
#include "host/TileContentShadow.h"
#include "host/WidgetHostView.h"
#include "support/LiveTile.h"
#include "support/MotionFilm.h"
#include "widgets/common/MotionOverlayView.h"
#include "services/activity/ActivityService.h"
#include "services/system/SystemDataService.h"
#include "settings/Formatters.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "time/Cadence.h"

#include <QAccessible>
#include <QDir>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;
using M = SysMetric;

namespace {

const QDateTime sysT0 = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

WidgetInstance systemTile(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    return test::tileInstance(QStringLiteral("system"), size, settings);
}

ViewEnvironment systemLiveEnv(WidgetSize size = WidgetSize::large, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.widgetInstance = systemTile(size, settings);
    return env;
}

ViewEnvironment systemPictureEnv(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = systemTile(size, settings);
    return env;
}

SystemSnapshot sysReading(const QDateTime& at, double cpu = 0.25, std::optional<double> gpu = 0.5)
{
    SystemSnapshot s;
    s.sampledAt = at;
    s.cpu = cpu;
    s.gpu = gpu;
    s.ramUsed = 4.0 * (1 << 30);
    s.ramTotal = 16.0 * (1 << 30);
    s.diskFree = 100.0 * (1 << 30);
    s.diskTotal = 500.0 * (1 << 30);
    return s;
}

SystemHistoryPoint sysPoint(const QDateTime& at, double cpu = 0.25, std::optional<double> gpu = 0.5)
{
    return SystemHistoryPoint(sysReading(at, cpu, gpu), nullptr);
}

ActivitySnapshot sysActivity(const QDateTime& at)
{
    ActivitySnapshot a;
    a.sampledAt = at;
    a.cores = {0.2, 0.6};
    a.cpuInterval = 2.0;
    a.memTotal = 32e9;
    a.memApp = 8e9;
    a.memWired = 1e9;
    a.memCompressed = 1e9;
    a.byCPU = {{7, QStringLiteral("idle"), 0, 1}, {8, QStringLiteral("nan"), std::nan(""), 1}, {9, QStringLiteral("<b>make</b>"), 1.5, 2}};
    a.byMemory = {{3, QStringLiteral("empty"), 0, 0}, {4, QStringLiteral("browser"), 0.1, 3'000'000'000}};
    return a;
}

QString shownText(const SystemView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

} // namespace

TEST(SystemMetrics, ParsingIsExactAndFallsBackToCpu)
{
    struct Case {
        std::optional<QString> stored;
        QList<M> shown;
    };
    const Case cases[] = {
        {std::nullopt, {M::cpu, M::gpu, M::ram, M::disk}},
        {QStringLiteral("ram,disk"), {M::ram, M::disk}},
        {QStringLiteral("disk,cpu"), {M::disk, M::cpu}},
        {QStringLiteral(""), {M::cpu}},
        {QStringLiteral(",,,"), {M::cpu}},
        {QStringLiteral("foo"), {M::cpu}},
        {QStringLiteral("CPU"), {M::cpu}},
        {QStringLiteral("ram, cpu"), {M::ram}}, // " cpu" is no metric: no trimming
        {QStringLiteral("cpu, gpu"), {M::cpu}},
        {QString(10000, u'x') + QStringLiteral(",gpu"), {M::gpu}},
    };
    for (const Case& c : cases) {
        WidgetInstance i = systemTile(WidgetSize::wide);
        if (c.stored)
            i.settings->insert(QStringLiteral("metrics"), *c.stored);
        EXPECT_EQ(SystemMetrics::shown(&i), c.shown) << c.stored.value_or(QStringLiteral("(absent)")).left(20).toStdString();
    }
}

TEST(SystemTileModel, ValuesAndDetails)
{
    SystemTileModel model(WidgetSize::large, systemLiveEnv());
    for (M m : SystemMetrics::all()) {
        EXPECT_EQ(model.detail(m), QStringLiteral("\u2014")) << "no reading yet";
        EXPECT_EQ(model.value(m), 0);
        EXPECT_TRUE(model.waiting(m));
    }
    ASSERT_TRUE(model.deliver(sysT0, {true, true, false, false}));
    SystemSnapshot r = sysReading(sysT0, 0.456, std::nullopt);
    r.ramUsed = 10.0 * 1073741824;
    r.ramTotal = 16.0 * 1073741824;
    r.diskFree = 286.0e9;
    ASSERT_TRUE(model.accept(1, SystemHistoryPoint(r, nullptr)));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(model.detail(M::cpu), QStringLiteral("45%")) << "cut toward zero";
    EXPECT_EQ(model.detail(M::gpu), QStringLiteral("\u2014"));
    EXPECT_EQ(model.value(M::gpu), 0);
    EXPECT_TRUE(model.waiting(M::gpu));
    EXPECT_EQ(model.detail(M::ram), QStringLiteral("10.0/16.0 GB")) << "a full stop in every language";
    EXPECT_EQ(model.detail(M::disk), QStringLiteral("286.0 GB free"));
    // Disks count decimal gigabytes, as the Disks tile does; memory binary ones.
    EXPECT_EQ(SystemTileModel::diskGigabytes(82'590'000'000), QStringLiteral("82.6"));
    EXPECT_EQ(SystemTileModel::memoryGigabytes(16.0 * 1073741824), QStringLiteral("16.0"));
    QLocale::setDefault(before);
    EXPECT_DOUBLE_EQ(model.value(M::ram), 10.0 / 16.0);

    // Demo and pictures show the fixed reading, never the live one.
    SystemTileModel picture(WidgetSize::large, systemPictureEnv(WidgetSize::large));
    EXPECT_EQ(picture.detail(M::cpu), QStringLiteral("42%"));
    EXPECT_EQ(picture.detail(M::gpu), QStringLiteral("31%"));
    EXPECT_EQ(picture.detail(M::ram), QStringLiteral("10.0/16.0 GB"));
    EXPECT_EQ(picture.detail(M::disk), QStringLiteral("286.0 GB free"));
    EXPECT_EQ(picture.samples(M::cpu).size(), 40);
}

// The two-second clock's deliveries land a few ms early now and then: each
// still gets a new reading (and a new activity reading for its leaders),
// where the shared 2-s cache would answer the one it shows and the next
// shown reading would come 4 s after the last. Other askers keep the 2-s cache.
TEST(SystemTileModel, ADeliveryALittleEarlyGetsANewReading)
{
    struct Case {
        const char* name;
        bool askAtTheTilesAge;
        int shown;
    };
    for (const Case& c : {Case{"the tile's age", true, 4}, Case{"the shared 2-s cache", false, 2}}) {
        qint64 clock = 0;
        int systemReads = 0, activityReads = 0;
        SystemDataService data(
            [&](const QDateTime& at) {
                ++systemReads;
                return sysReading(at);
            },
            [&clock] { return clock; });
        ActivityService activity([&](const QDateTime& at) {
            ++activityReads;
            return sysActivity(at);
        });
        SystemTileModel model(WidgetSize::large, systemLiveEnv());
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            clock = i * 1995;
            const auto r = model.deliver(sysT0.addMSecs(clock), {true, true, false, false});
            ASSERT_TRUE(r) << c.name;
            bool done = false;
            data.snapshot(
                r->at,
                [&](const SystemSnapshot& reading) {
                    shown += model.accept(r->generation, SystemHistoryPoint(reading, &activity.snapshot()));
                    done = true;
                },
                &activity, c.askAtTheTilesAge ? r->freshMs : SystemDataService::refreshMs);
            ASSERT_TRUE(test::waitUntil([&] { return done; })) << c.name;
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(systemReads, c.shown) << c.name;
        EXPECT_EQ(activityReads, c.shown) << c.name;
        if (!c.askAtTheTilesAge)
            continue;
        // Another asker, 1.995 s after the last reading: the cache answers it.
        clock += 1995;
        bool cached = false;
        data.snapshot(sysT0.addMSecs(clock), [&](const SystemSnapshot&) { cached = true; });
        EXPECT_TRUE(cached);
        EXPECT_EQ(systemReads, c.shown);
    }
}

// The charted points are the trailing run that carries the metric.
TEST(SystemTileModel, SamplesAreTheTrailingUsableRun)
{
    SystemTileModel model(WidgetSize::wideTall, systemLiveEnv(WidgetSize::wideTall));
    const QList<std::optional<double>> gpus = {0.1, 0.2, std::nullopt, 0.4, 0.5};
    for (int i = 0; i < gpus.size(); ++i) {
        const auto r = model.deliver(sysT0.addSecs(2 * i), {true, true, false, false});
        ASSERT_TRUE(r);
        model.accept(r->generation, sysPoint(sysT0.addSecs(2 * i), std::nan("") , gpus[i]));
    }
    EXPECT_EQ(model.samples(M::gpu).size(), 2);
    EXPECT_EQ(model.history(M::gpu), (QList<double>{0.4, 0.5}));
    EXPECT_TRUE(model.samples(M::cpu).isEmpty()) << "a NaN processor figure is not charted";
    EXPECT_EQ(model.history(M::ram).size(), 5);

    const auto r = model.deliver(sysT0.addSecs(10), {true, true, false, false});
    model.accept(r->generation, sysPoint(sysT0.addSecs(10), 0.3, std::nullopt));
    EXPECT_TRUE(model.samples(M::gpu).isEmpty()) << "the newest point lacks a GPU figure";
    EXPECT_EQ(model.history(M::cpu), (QList<double>{0.3, 0.3})) << "one point is drawn as a flat line";
}

TEST(SystemHistoryPoint, MergesOnlyACloseActivitySample)
{
    struct Case {
        const char* name;
        qint64 offsetMs;
        std::function<void(ActivitySnapshot&)> change;
        bool retimed;
        bool cpuMerged;
        bool ramMerged;
    };
    const Case cases[] = {
        {"1.999 s apart", 1999, {}, true, true, true},
        {"exactly 2 s apart", 2000, {}, false, false, false},
        {"2 s before", -2000, {}, false, false, false},
        {"interval 10 s", 500, [](ActivitySnapshot& a) { a.cpuInterval = 10.0; }, true, true, true},
        {"interval 10.5 s", 500, [](ActivitySnapshot& a) { a.cpuInterval = 10.5; }, true, false, true},
        {"interval 0", 500, [](ActivitySnapshot& a) { a.cpuInterval = 0.0; }, true, false, true},
        {"no interval", 500, [](ActivitySnapshot& a) { a.cpuInterval.reset(); }, true, false, true},
        {"no cores", 500, [](ActivitySnapshot& a) { a.cores.clear(); }, true, false, true},
        {"zero memory sums", 500, [](ActivitySnapshot& a) { a.memApp = a.memWired = a.memCompressed = 0; }, true, true, false},
        {"zero memory total", 500, [](ActivitySnapshot& a) { a.memTotal = 0; }, true, true, false},
        {"never sampled", 0, [](ActivitySnapshot& a) { a.sampledAt = QDateTime(); }, false, false, false},
    };
    const SystemSnapshot device = sysReading(sysT0, 0.9);
    for (const Case& c : cases) {
        ActivitySnapshot a = sysActivity(sysT0.addMSecs(c.offsetMs));
        if (c.change)
            c.change(a);
        const SystemHistoryPoint p(device, &a);
        EXPECT_EQ(p.deviceSampledAt, sysT0) << c.name;
        EXPECT_EQ(p.reading.sampledAt, c.retimed ? a.sampledAt : sysT0) << c.name;
        EXPECT_EQ(p.reading.cpu, c.cpuMerged ? 0.4 : 0.9) << c.name;
        EXPECT_EQ(p.cpuLeader.has_value(), c.cpuMerged) << c.name;
        EXPECT_EQ(p.reading.ramUsed, c.ramMerged ? 10e9 : device.ramUsed) << c.name;
        EXPECT_EQ(p.memoryLeader.has_value(), c.ramMerged) << c.name;
        EXPECT_EQ(p.reading.gpu, device.gpu) << c.name << ": GPU and disk stay the device's";
        EXPECT_EQ(p.time(M::gpu), sysT0) << c.name;
        EXPECT_EQ(p.time(M::cpu), p.reading.sampledAt) << c.name;
    }
    // Leaders: the first with a positive, finite figure; none when there is none.
    ActivitySnapshot a = sysActivity(sysT0);
    SystemHistoryPoint p(device, &a);
    EXPECT_EQ(p.cpuLeader->pid, 9);
    EXPECT_EQ(p.memoryLeader->pid, 4);
    a.byCPU.removeLast();
    a.byMemory.removeLast();
    p = SystemHistoryPoint(device, &a);
    EXPECT_FALSE(p.cpuLeader);
    EXPECT_FALSE(p.memoryLeader);

    SystemSnapshot empty;
    EXPECT_EQ(SystemHistoryPoint(empty, nullptr).value(M::ram), 0) << "a total of 0 gives 0";
    EXPECT_EQ(SystemHistoryPoint(sysReading(sysT0, 0.1, std::nullopt), nullptr).value(M::gpu), 0);
}

TEST(SystemHistory, AppendKeepsFortyGapFreeLaterPoints)
{
    SystemHistory h;
    h.append(SystemHistoryPoint(SystemSnapshot{}, nullptr));
    EXPECT_TRUE(h.points.isEmpty()) << "a point without a time is dropped";
    h.append(sysPoint(sysT0));
    h.append(sysPoint(sysT0));
    h.append(sysPoint(sysT0.addSecs(-1)));
    EXPECT_EQ(h.points.size(), 1) << "equal and earlier times are dropped";
    h.append(sysPoint(sysT0.addSecs(12)));
    EXPECT_EQ(h.points.size(), 2) << "a gap of exactly 12 s keeps the series";
    h.append(sysPoint(sysT0.addMSecs(24001)));
    ASSERT_EQ(h.points.size(), 1) << "12.001 s later the series restarts";
    EXPECT_EQ(h.points.first().reading.sampledAt, sysT0.addMSecs(24001));

    SystemHistory full;
    for (int i = 0; i < 41; ++i)
        full.append(sysPoint(sysT0.addSecs(2 * i)));
    ASSERT_EQ(full.points.size(), 40);
    EXPECT_EQ(full.points.first().reading.sampledAt, sysT0.addSecs(2)) << "the 41st point removes the oldest";
}

TEST(SystemHistorySelection, PeakIsTheEarliestOfEqualMaxima)
{
    EXPECT_FALSE(SystemHistorySelection::atPeak({}, M::cpu));
    QList<SystemHistoryPoint> points;
    for (double v : {0.5, 0.9, 0.9, 0.2})
        points.push_back(sysPoint(sysT0.addSecs(2 * points.size()), v));
    const auto s = SystemHistorySelection::atPeak(points, M::cpu);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(s->points, points);
}

TEST(SystemCharts, PointerPositionsAndPill)
{
    struct Case {
        double x, width;
        int count;
        std::optional<int> index;
    };
    const Case cases[] = {
        {62.5, 100, 5, 3}, // 2.5 rounds away from zero
        {0, 100, 10, 0},
        {100, 100, 10, 9},
        {50, 100, 10, 5},
        {500, 100, 10, 9},
        {-5, 100, 10, 0},
        {30, 100, 1, 0},
        {30, 100, 0, std::nullopt},
        {std::nan(""), 100, 5, std::nullopt},
        {30, 0, 5, std::nullopt},
        {30, std::numeric_limits<double>::infinity(), 5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemCharts::indexAtX(c.x, c.width, c.count), c.index) << c.x << " of " << c.width;
    EXPECT_EQ(SystemCharts::pillCentre(3, 200), 44);
    EXPECT_EQ(SystemCharts::pillCentre(190, 200), 156);
    EXPECT_EQ(SystemCharts::pillCentre(100, 200), 100);
    EXPECT_EQ(SystemCharts::pillCentre(60, 80), 44) << "narrower than 88: always 44";
    EXPECT_EQ(SystemCharts::markerX(0, 1, 80), 40);
    EXPECT_EQ(SystemCharts::cursorDot(50, 1.4, {100, 40}).y(), 2.5);
    EXPECT_EQ(SystemCharts::cursorDot(50, -0.2, {100, 40}).y(), 37.5);
    EXPECT_TRUE(SystemCharts::sparklinePath({0.5}, QRectF(0, 0, 100, 40), false).isEmpty());
}

TEST(SystemTileModel, SeedsCountOnlyWhenFinite)
{
    struct Case {
        QString seed;
        int count;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"0.5", 5, 2}, {"1.7", 5, 4}, {"-3", 5, 0}, {"0.5", 2, 1}, {"0.5", 1, std::nullopt},
        {"inf", 5, std::nullopt}, {"nan", 5, std::nullopt}, {"1e309", 5, std::nullopt}, {"-1e309", 5, std::nullopt},
        {"0x1", 5, std::nullopt}, {"", 5, std::nullopt}, {"1e300", 40, 39},
    };
    for (const Case& c : cases) {
        SystemTileModel model(WidgetSize::wideTall, systemPictureEnv(WidgetSize::wideTall, {{"_hoverAt", c.seed}}));
        const auto hover = model.seededHover(M::ram, c.count);
        EXPECT_EQ(hover ? std::optional<int>(hover->second) : std::nullopt, c.index) << c.seed.toStdString();
    }
    SystemTileModel unseeded(WidgetSize::wideTall, systemPictureEnv(WidgetSize::wideTall));
    EXPECT_FALSE(unseeded.seededHover(M::cpu, 5));

    // A demo's inspection: index 23 of 40 without a seed, and with a non-finite one.
    for (const char* seed : {"", "nan", "inf"}) {
        ViewEnvironment env = systemPictureEnv(WidgetSize::large, {{"_inspect", "1"}});
        env.interactionDemo = true;
        if (*seed)
            env.widgetInstance->settings->insert(QStringLiteral("_hoverAt"), QString::fromLatin1(seed));
        const auto film = SystemTileModel(WidgetSize::large, env).filmInspection();
        ASSERT_TRUE(film) << seed;
        EXPECT_EQ(film->index, 23) << seed;
        EXPECT_EQ(film->metric, M::cpu);
    }
    EXPECT_FALSE(SystemTileModel(WidgetSize::large, systemPictureEnv(WidgetSize::large, {{"_inspect", "1"}})).filmInspection())
        << "only in an interaction demo";
}

// The sampling gate on a fake clock and window.
TEST(SystemTileModel, SamplingGate)
{
    const SystemTileModel::Window visible{true, true, false, false};
    const SystemTileModel::Window covered{true, true, false, true};
    const SystemTileModel::Window hidden{true, false, false, false};
    const SystemTileModel::Window minimized{true, true, true, false};
    const SystemTileModel::Window none{};

    struct Case {
        const char* name;
        SystemTileModel::Window window;
        int samples; // of 10 deliveries 2 s apart, each answered at once
    };
    const Case cases[] = {
        {"visible: every delivery", visible, 10},
        {"covered: every fifth, the first always", covered, 2},
        {"hidden: none", hidden, 0},
        {"minimised: none", minimized, 0},
        {"no window: none", none, 0},
    };
    for (const Case& c : cases) {
        SystemTileModel model(WidgetSize::large, systemLiveEnv());
        int taken = 0;
        for (int i = 0; i < 10; ++i) {
            const QDateTime t = sysT0.addSecs(2 * i);
            if (const auto r = model.deliver(t, c.window)) {
                ++taken;
                EXPECT_EQ(r->wantsLeaders, !c.window.covered) << c.name;
                model.accept(r->generation, sysPoint(t));
            }
        }
        EXPECT_EQ(taken, c.samples) << c.name;
    }

    SystemTileModel model(WidgetSize::large, systemLiveEnv());
    auto r = model.deliver(sysT0, visible);
    ASSERT_TRUE(r);
    EXPECT_FALSE(model.deliver(sysT0.addSecs(2), visible)) << "one request at a time";
    EXPECT_FALSE(model.accept(r->generation + 1, sysPoint(sysT0))) << "an answer to another request";
    model.cancel();
    EXPECT_FALSE(model.accept(r->generation, sysPoint(sysT0))) << "a late answer after cancelling";
    r = model.deliver(sysT0.addSecs(4), visible);
    ASSERT_TRUE(r) << "the first reading always samples";
    EXPECT_TRUE(model.accept(r->generation, sysPoint(sysT0.addSecs(4))));
    r = model.deliver(sysT0.addSecs(6), visible);
    EXPECT_FALSE(model.accept(r->generation, sysPoint(sysT0.addSecs(4)))) << "a reading not newer changes nothing";
    EXPECT_EQ(model.ownHistory().points.size(), 1);
    EXPECT_FALSE(model.isSampling());

    // Inspection pauses sampling; the first delivery after closing samples when due.
    model.inspect(SystemHistorySelection::atPeak(model.ownHistory().points, M::cpu));
    EXPECT_FALSE(model.deliver(sysT0.addSecs(20), visible));
    model.closeInspection();
    EXPECT_TRUE(model.deliver(sysT0.addSecs(22), visible));

    // A clock set back does not stop the samples.
    SystemTileModel back(WidgetSize::large, systemLiveEnv());
    r = back.deliver(sysT0, visible);
    back.accept(r->generation, sysPoint(sysT0));
    EXPECT_TRUE(back.deliver(sysT0.addSecs(-3600), visible));

    // Pictures never sample; small and wide keep no history and want no leaders.
    SystemTileModel picture(WidgetSize::large, systemPictureEnv(WidgetSize::large));
    EXPECT_FALSE(picture.deliver(sysT0, visible));
    SystemTileModel small(WidgetSize::small, systemLiveEnv(WidgetSize::small));
    r = small.deliver(sysT0, visible);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->wantsLeaders);
    small.accept(r->generation, sysPoint(sysT0));
    EXPECT_TRUE(small.ownHistory().points.isEmpty());
    EXPECT_EQ(small.snap().cpu, 0.25);

    // A GPU-only tile without GPU readings never asks for leaders.
    SystemTileModel gpu(WidgetSize::large, systemLiveEnv(WidgetSize::large, {{"metrics", "gpu"}}));
    r = gpu.deliver(sysT0, visible);
    EXPECT_FALSE(gpu.leadersFor(*r, sysReading(sysT0, 0.2, std::nullopt)));
    EXPECT_TRUE(gpu.leadersFor(*r, sysReading(sysT0, 0.2, 0.3)));
}

TEST(SystemTileModel, LeavingInteractiveStripsProcessNames)
{
    ViewEnvironment env = systemLiveEnv(WidgetSize::huge);
    SystemTileModel model(WidgetSize::huge, env);
    const ActivitySnapshot a = sysActivity(sysT0);
    const auto r = model.deliver(sysT0, {true, true, false, false});
    model.accept(r->generation, SystemHistoryPoint(sysReading(sysT0), &a));
    ASSERT_TRUE(model.ownHistory().points.first().cpuLeader);
    model.inspect(SystemHistorySelection::atPeak(model.ownHistory().points, M::cpu));
    ASSERT_TRUE(model.shownInspection());

    env.isLiveSurface = false;
    model.configure(WidgetSize::huge, env);
    EXPECT_FALSE(model.inspection());
    EXPECT_FALSE(model.ownHistory().points.first().cpuLeader);
    EXPECT_FALSE(model.ownHistory().points.first().memoryLeader);
    EXPECT_EQ(model.ownHistory().points.size(), 1) << "the points stay";

    // A new metric list or size closes the inspector too.
    env.isLiveSurface = true;
    model.configure(WidgetSize::huge, env);
    model.inspect(SystemHistorySelection::atPeak(model.ownHistory().points, M::cpu));
    env.widgetInstance->settings->insert(QStringLiteral("metrics"), QStringLiteral("ram"));
    model.configure(WidgetSize::huge, env);
    EXPECT_FALSE(model.inspection());
    model.inspect(SystemHistorySelection::atPeak(model.ownHistory().points, M::ram));
    model.configure(WidgetSize::grand, env);
    EXPECT_FALSE(model.inspection());
}

TEST(SystemSettingsView, TogglesWriteTheCanonicalOrder)
{
    struct Case {
        std::optional<QString> stored;
        M toggled;
        QString written;
    };
    const Case cases[] = {
        {std::nullopt, M::gpu, "cpu,ram,disk"},
        {QStringLiteral("ram"), M::ram, "ram"}, // the last one stays on
        {QStringLiteral("disk,cpu"), M::gpu, "cpu,gpu,disk"},
        {QStringLiteral("cpu, gpu"), M::ram, "cpu,ram"},
        {QStringLiteral(""), M::disk, "disk"},
    };
    for (const Case& c : cases) {
        WidgetInstance stored = systemTile(WidgetSize::large, {{"colour", "blue"}});
        if (c.stored)
            stored.settings->insert(QStringLiteral("metrics"), *c.stored);
        int saves = 0;
        WidgetInstanceBinding binding;
        binding.get = [&stored] { return stored; };
        binding.set = [&stored, &saves](const WidgetInstance& i) {
            stored = i;
            ++saves;
        };
        SystemSettingsView view(binding);
        view.button(c.toggled)->click();
        EXPECT_EQ(stored.settings->value(QStringLiteral("metrics")), c.written) << c.stored.value_or("(absent)").toStdString();
        EXPECT_EQ(stored.settings->value(QStringLiteral("colour")), QStringLiteral("blue")) << "other keys stay";
        EXPECT_EQ(saves, 1);
        for (M m : SystemMetrics::all())
            EXPECT_EQ(view.button(m)->isChecked(), c.written.split(u',').contains(SystemMetrics::raw(m)));
    }
}

// The drawn tile: demo pictures of the two largest sizes, and what the
// dashboard says of a reading in flux.
TEST(SystemView, DashboardPeaksCutTowardZeroAndFreeNeverNegative)
{
    SystemView view(WidgetSize::grand, systemPictureEnv(WidgetSize::grand));
    view.resize(698, 330);
    EXPECT_EQ(shownText(view, QStringLiteral("history.title")), QStringLiteral("HISTORY"));
    ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("breakdown.memory")));
    // The demo CPU peaks at 0.42 + 0.095·sin(0.63·14) + 0.43 ≈ 0.9, cut toward zero.
    const auto examples = SystemHistoryPoint::examples();
    double peak = 0, sum = 0;
    for (const auto& p : examples) {
        peak = std::max(peak, p.value(M::cpu));
        sum += p.value(M::cpu);
    }
    EXPECT_EQ(shownText(view, QStringLiteral("peak.cpu")), QString::number(int(peak * 100)) + u'%');
    EXPECT_EQ(shownText(view, QStringLiteral("average.cpu")), QStringLiteral("\u00B7 ") + QString::number(int(sum / 40 * 100)) + u'%');

    SystemView live(WidgetSize::grand, systemLiveEnv(WidgetSize::grand));
    live.resize(698, 330);
    EXPECT_FALSE(live.bodyLayout().frame(QStringLiteral("breakdown.memory"))) << "no reading: no bars";
    EXPECT_EQ(shownText(live, QStringLiteral("peak.cpu")), QStringLiteral("0%"));
    SystemSnapshot flux = sysReading(sysT0);
    flux.ramUsed = flux.ramTotal * 1.2;
    const auto r = live.model().deliver(sysT0, {true, true, false, false});
    live.model().accept(r->generation, SystemHistoryPoint(flux, nullptr));
    live.setEnvironment(systemLiveEnv(WidgetSize::grand));
    EXPECT_EQ(shownText(live, QStringLiteral("breakdown.memory.free")), QStringLiteral("0.0 GB free"));
}

TEST(SystemView, WideShowsTheFirstTwoMetricsInOrder)
{
    SystemView view(WidgetSize::wide, systemPictureEnv(WidgetSize::wide, {{"metrics", "disk,ram,cpu"}}));
    view.resize(329, 155);
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("bar.disk")));
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("bar.ram")));
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("bar.cpu")));
    EXPECT_LT(view.bodyLayout().frame(QStringLiteral("bar.disk"))->top(), view.bodyLayout().frame(QStringLiteral("bar.ram"))->top());
}

// A click on a chart opens the inspector; process names are plain text and
// go with the leaving of the interactive state; a bad index draws nothing.
TEST(SystemView, InspectorFromAClick)
{
    SystemDataService data([](const QDateTime& at) { return sysReading(at, 0.3); });
    // As the machine's sampler: the lists only in a reading told to read them,
    // so the leaders show only where the tile alone asks for the lists.
    ActivityService activity(ActivityService::ProgramSampler([](const QDateTime& at, bool programs) {
        ActivitySnapshot a = sysActivity(at);
        if (!programs) {
            a.byCPU.clear();
            a.byMemory.clear();
            a.programsKept = true;
        }
        return a;
    }));
    SystemView view(WidgetSize::large, systemLiveEnv());
    view.useServices(&data, &activity);
    view.resize(329, 345);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.model().snap().isPlaceholder(); })) << "the first reading comes when shown";
    ASSERT_TRUE(view.chartArea(QStringLiteral("chart.cpu")));
    view.chartArea(QStringLiteral("chart.cpu"))->click(1000);
    ASSERT_TRUE(view.model().inspection());
    EXPECT_EQ(shownText(view, QStringLiteral("inspect.cpu")), QStringLiteral("Highest CPU"));
    EXPECT_EQ(shownText(view, QStringLiteral("inspect.cpu.name")), QStringLiteral("<b>make</b>"));
    EXPECT_EQ(shownText(view, QStringLiteral("inspect.memory.name")), QStringLiteral("browser"));
    EXPECT_FALSE(view.model().deliver(view.model().lastPolled().addSecs(10), view.windowState())) << "paused while inspecting";
    // The inspector's graph is a slider to screen readers; a value that is no number moves nothing.
    SystemChartArea* graph = view.chartArea(QStringLiteral("inspect.graph"));
    ASSERT_TRUE(graph);
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(graph);
    ASSERT_TRUE(slider && slider->valueInterface());
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Inspect CPU history"));
    slider->valueInterface()->setCurrentValue(std::nan(""));
    EXPECT_EQ(view.model().inspection()->index, int(view.model().inspection()->points.size()) - 1);
    slider->valueInterface()->setCurrentValue(-4.0);
    EXPECT_EQ(view.model().inspection()->index, 0);
    view.inspectorButton(QStringLiteral("close"))->grab();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.inspectorButton(QStringLiteral("close")), &press);
    EXPECT_FALSE(view.model().inspection());

    SystemTileModel& model = view.model();
    SystemHistorySelection bad{model.ownHistory().points, M::cpu, 5};
    model.inspect(SystemHistorySelection{model.ownHistory().points, M::cpu, 0});
    EXPECT_TRUE(model.shownInspection());
    model.inspect(bad);
    EXPECT_FALSE(model.inspection()) << "an index outside the points is refused";
}

// The inspector's leader figures: a whole percentage of one core and a
// memory-style byte count with zero spelled out.
TEST(SystemInspectorTexts, PercentAndByteCount)
{
    EXPECT_EQ(Formatters::percent(0.004), QStringLiteral("0%"));
    EXPECT_EQ(Formatters::percent(1.5), QStringLiteral("150%"));
    EXPECT_EQ(Formatters::percent(0.423), QStringLiteral("42%"));
    EXPECT_TRUE(Formatters::percent(std::nan("")).isEmpty());
    EXPECT_EQ(Formatters::byteCount(0), QStringLiteral("Zero KB"));
    EXPECT_EQ(Formatters::byteCount(1536.0 * 1024 * 1024), QStringLiteral("1.5 GB"));
    EXPECT_TRUE(Formatters::byteCount(std::numeric_limits<double>::infinity()).isEmpty());
}

// The pointer over a chart moves its marker: only that chart is painted
// again, and a delivery with no sample due paints nothing.
TEST(SystemView, HoverRepaintsTheChartAlone)
{
    SystemDataService data([](const QDateTime& at) { return sysReading(at, 0.3); });
    ActivityService activity([](const QDateTime& at) { return sysActivity(at); });
    SystemView view(WidgetSize::wideTall, systemLiveEnv(WidgetSize::wideTall));
    view.useServices(&data, &activity);
    view.resize(360, 252);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.model().snap().isPlaceholder(); }));
    SystemChartArea* chart = view.chartArea(QStringLiteral("chart.ram"));
    ASSERT_TRUE(chart);
    // The first reading's numbers roll into place: their frames are not the hover's.
    ASSERT_TRUE(test::waitUntil([&] { return !view.motion().isMoving() && !view.motion().isDriving(); }));
    QCoreApplication::processEvents();
    test::PaintCounter counter;
    view.installEventFilter(&counter);
    chart->onHover(chart->width() / 2.0, chart->width());
    ASSERT_TRUE(test::waitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(view.model().hoverPoint()->first, M::ram);
    EXPECT_LE(counter.largest, (chart->width() + 4) * (chart->height() + 4));
    counter.paints = 0;
    view.deliver(view.model().lastPolled().addMSecs(500));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    view.removeEventFilter(&counter);
}

// The large cells and the panorama's show the demo's details whole, not cut.
TEST(SystemView, LargeCellsHoldTheirRingAndDetails)
{
    for (const WidgetSize size : {WidgetSize::large, WidgetSize::panorama}) {
        SystemView view(size, systemPictureEnv(size));
        // The body inside the tile's ten-point padding, as the pictures lay it out.
        view.resize(view.sizeHint() - QSize(20, 20));
        view.setEnvironment(systemPictureEnv(size)); // laid out at that size while hidden
        const auto ring = view.bodyLayout().frame(QStringLiteral("ring.cpu"));
        ASSERT_TRUE(ring) << int(size);
        EXPECT_DOUBLE_EQ(ring->width(), 34) << int(size);
        EXPECT_EQ(shownText(view, QStringLiteral("detail.ram")), QStringLiteral("10.0/16.0 GB")) << int(size);
        // A detail too long for the cell shrinks, then is cut at its end.
        EXPECT_TRUE(shownText(view, QStringLiteral("detail.disk")).startsWith(QStringLiteral("286"))) << int(size);
    }
}

// A new reading rolls the tile's numbers where motion is allowed; under
// Reduce Motion and in pictures the new number shows at once.
TEST(SystemView, NumbersRollOnlyWhereMotionIsAllowed)
{
    const auto readAndShow = [](SystemView& view, const ViewEnvironment& env, const QDateTime& at, double cpu) {
        const auto r = view.model().deliver(at, {true, true, false, false});
        ASSERT_TRUE(r);
        view.model().accept(r->generation, SystemHistoryPoint(sysReading(at, cpu), nullptr));
        view.setEnvironment(env);
    };
    for (const bool reduce : {false, true}) {
        ViewEnvironment env = systemLiveEnv(WidgetSize::small);
        env.isLiveSurface = false; // no overlay layer: a roll repaints the number's rectangle
        env.reduceMotion = reduce;
        SystemView view(WidgetSize::small, env);
        view.resize(150, 150);
        readAndShow(view, env, sysT0, 0.3);
        readAndShow(view, env, sysT0.addSecs(2), 0.55);
        const auto dial = std::dynamic_pointer_cast<RollingNumber>(view.motion().existing(QStringLiteral("dial.value")));
        ASSERT_TRUE(dial);
        EXPECT_EQ(dial->text(), QStringLiteral("55"));
        EXPECT_EQ(dial->isRolling(), !reduce) << "reduce motion " << reduce;
    }
    SystemView picture(WidgetSize::large, systemPictureEnv(WidgetSize::large));
    picture.resize(184, 184);
    picture.setEnvironment(systemPictureEnv(WidgetSize::large));
    const auto ring = std::dynamic_pointer_cast<RollingNumber>(picture.motion().existing(QStringLiteral("number.cpu")));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->text(), QStringLiteral("42"));
    EXPECT_FALSE(ring->isRolling());
    EXPECT_TRUE(picture.bodyLayout().frame(QStringLiteral("number.cpu")));
}

// On the desktop a new reading glides the ring's arc and rolls its number on
// the layer above the content: the frames repaint the layer, not the tile nor
// its shadow, and nothing is painted once they rest. Under reduce motion (and
// for a change under the ring's threshold) the new arc shows at once.
TEST(SystemView, ARingGlidesOnTheOverlayThenPaintsNothingUnlessMotionIsReduced)
{
    double cpu = 0.2;
    SystemDataService data([&](const QDateTime& at) { return sysReading(at, cpu, 0.5); });
    ActivityService activity([&](const QDateTime& at) { return sysActivity(at); });
    const struct {
        const char* what;
        bool reduceMotion;
        double to;
        bool glides;
    } cases[] = {
        {"smooth", false, 0.7, true},
        {"a change under the threshold", false, 0.21, false},
        {"reduce motion", true, 0.7, false},
    };
    for (const auto& c : cases) {
        cpu = 0.2;
        test::LiveTile tile(QStringLiteral("system"), WidgetSize::large);
        tile.env.reduceMotion = c.reduceMotion;
        tile.host->setEnvironment(tile.env);
        WidgetHostView& host = *tile.host;
        auto* view = qobject_cast<SystemView*>(host.contentView());
        ASSERT_TRUE(view);
        QObject::disconnect(&Cadence::shared(), &Cadence::twoSeconds, view, nullptr);
        view->useServices(&data, &activity);
        host.show();
        ASSERT_TRUE(test::waitUntil([&] { return !view->model().snap().isPlaceholder(); })) << c.what;
        const auto read = [&] {
            const QDateTime at = view->model().lastPolled().addSecs(2);
            view->deliver(at);
            ASSERT_TRUE(test::waitUntil([&] { return view->model().snap().sampledAt == at; })) << c.what;
        };
        read();
        test::waitUntil([] { return false; }, 400); // the first layout's motion settles
        const auto arc = std::dynamic_pointer_cast<RingGlide>(view->motion().existing(QStringLiteral("arc.cpu")));
        ASSERT_TRUE(arc) << c.what;
        EXPECT_DOUBLE_EQ(arc->target(), 0.2) << c.what;
        const auto place = [&] {
            const QRect r = view->bodyLayout().frame(QStringLiteral("ring.cpu")).value_or(QRectF()).toAlignedRect();
            return QRect(view->mapTo(&host, r.topLeft()), r.size());
        };
        bool glided = false;
        const test::MotionFilm film = test::filmChange(
            host, view->motion(),
            [&] {
                cpu = c.to;
                read();
                glided = arc->movingAt(view->motion().now());
            },
            place, 0.6, 1.0);
        EXPECT_EQ(glided, c.glides) << c.what;
        EXPECT_DOUBLE_EQ(arc->target(), c.to) << c.what;
        EXPECT_DOUBLE_EQ(arc->shownAt(view->motion().now()), c.to) << c.what;
        if (c.glides) {
            // Rolling digits and a gliding arc: many pictures.
            EXPECT_GE(film.pictures, 4) << c.what;
        } else if (c.reduceMotion) {
            EXPECT_LE(film.pictures, 2) << c.what;
        }
        EXPECT_TRUE(film.rested) << c.what;
        EXPECT_EQ(film.paintsAtRest, 0) << c.what;
        if (!c.glides)
            continue;
        // Glided back, watched without grabbing (a grab paints the tile): the
        // frames are the layer's, not the tile's nor its shadow's.
        auto* shadow = qobject_cast<TileContentShadow*>(view->graphicsEffect());
        ASSERT_TRUE(shadow);
        test::PaintCounter content, frames;
        view->installEventFilter(&content);
        const int blurs = shadow->blurs();
        cpu = 0.2;
        read();
        ASSERT_TRUE(view->rollingLayer());
        EXPECT_TRUE(view->rollingLayer()->isAbove());
        view->rollingLayer()->installEventFilter(&frames);
        test::waitUntil([] { return false; }, 600);
        EXPECT_GE(frames.paints, 5);
        // The reading and the ends of the moves, not one paint and blur per frame.
        EXPECT_LE(content.paints, 4);
        EXPECT_LE(shadow->blurs() - blurs, 4);
        view->removeEventFilter(&content);
        view->rollingLayer()->removeEventFilter(&frames);
        // Mid-glide, to look at: the arc partway, drawn once with its shadow.
        cpu = 0.9;
        read();
        test::waitUntil([] { return false; }, 110);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/system");
        QDir().mkpath(dir);
        EXPECT_TRUE(host.grab().save(dir + QStringLiteral("/ring-mid-glide.png")));
    }
}

// A reading that changes only the numbers, details and charts (to others of
// the same widths, or of other widths laid again where they lie, or to texts
// shown twice) is drawn by the laid-out body as a body laid out anew draws it.
// The tile takes its readings one after another as on the desktop, each
// compared, texts and pixels, with a twin fed the same readings and laid out
// anew after each: a text given its figure in place by one reading must still
// show it after the next.
TEST(SystemView, AReadingOfTheSameWidthsIsDrawnByTheLaidOutBody)
{
    double cpu = 0.31, ramGB = 4;
    std::optional<double> gpu = 0.5;
    const auto reading = [&](const QDateTime& at) {
        SystemSnapshot s = sysReading(at, cpu, gpu);
        s.ramUsed = ramGB * (1 << 30);
        return s;
    };
    SystemDataService data(reading), twinData(reading);
    ActivityService activity([](const QDateTime& at) { return sysActivity(at); });
    ActivityService twinActivity([](const QDateTime& at) { return sysActivity(at); });
    struct Step {
        double cpu, ramGB;
        bool laidOut;
        std::optional<double> gpu = 0.5;
    };
    // 31 -> 47 and 4.0 -> 5.0 keep their widths; 42 -> 5, 8 -> 50 (numbers and
    // details) and 7.0 -> 12.0 are laid again where they lie; from 50 % the
    // CPU's detail shows what the GPU's does, so its next change is found by
    // its id, not by what it shows. Then the CPU's number takes the RAM's old
    // one (25 -> 31 while 31 -> 37): retexted in turn, the RAM's would take
    // both, so both are given by their ids. Last, a busy machine's CPU swinging
    // between one digit and two while the memory's figures change in place
    // (12.0 -> 12.1 -> 12.2), the CPU's passing the RAM's 76 and showing it too.
    // Then the GPU's reading goes (its chart empties, its figures become
    // dashes) and comes back (its chart starts again from one point, drawn
    // across the whole width), and its figure gains a digit.
    const Step steps[] = {{0.47, 5, false},    {0.42, 6, false},    {0.05, 6, false},    {0.08, 7, false},
                          {0.5, 7, false},     {0.61, 7, false},    {0.62, 12, false},   {0.25, 5, false},
                          {0.31, 6, false},    {0.33, 12.1, false}, {0.07, 12.2, false}, {0.09, 12.3, false},
                          {0.76, 12.2, false}, {0.88, 12.1, false}, {0.06, 12.1, false}, {0.07, 12.1, false, std::nullopt},
                          {0.08, 12.1, false, 0.04}, {0.09, 12.1, false, 0.05}, {0.08, 12.1, false, 0.45}};
    for (const auto& [size, w, h] : {std::tuple{WidgetSize::large, 329, 345}, {WidgetSize::wideTall, 360, 252}, {WidgetSize::huge, 698, 698},
                                     {WidgetSize::grand, 698, 330}}) {
        cpu = 0.31;
        ramGB = 4;
        gpu = 0.5;
        ViewEnvironment env = systemLiveEnv(size);
        env.isLiveSurface = false;
        env.reduceMotion = true; // the new numbers show at once
        SystemView view(size, env), twin(size, env);
        for (SystemView* v : {&view, &twin}) {
            // Only the test's readings: the process's two-second beat, late under
            // load, would add one between the two pictures and scroll the charts.
            QObject::disconnect(&Cadence::shared(), &Cadence::twoSeconds, v, nullptr);
            v->resize(w, h);
        }
        view.useServices(&data, &activity);
        twin.useServices(&twinData, &twinActivity);
        view.show();
        twin.show();
        ASSERT_TRUE(test::waitUntil([&] { return !view.model().snap().isPlaceholder() && !twin.model().snap().isPlaceholder(); }))
            << int(size);
        for (const Step& step : steps) {
            cpu = step.cpu;
            ramGB = step.ramGB;
            gpu = step.gpu;
            const int layouts = view.layouts();
            view.deliver(view.model().lastPolled().addSecs(2));
            twin.deliver(twin.model().lastPolled().addSecs(2));
            ASSERT_TRUE(test::waitUntil([&] { return view.model().snap().cpu == step.cpu && twin.model().snap().cpu == step.cpu; }))
                << int(size);
            EXPECT_EQ(view.layouts() > layouts, step.laidOut) << int(size) << " cpu " << step.cpu;
            twin.setEnvironment(env); // laid out anew
            for (const kit::Layout::Frame& f : twin.bodyLayout().frames())
                EXPECT_EQ(shownText(view, f.id).toStdString(), shownText(twin, f.id).toStdString())
                    << int(size) << " cpu " << step.cpu << " " << f.id.toStdString();
            // The reading's own repaint lands now, not whenever the window's
            // next frame comes (later under load): a ring's new arc is drawn in
            // place the first time and copied from its kept pixels after, a level
            // apart, so both pictures below must be the copies.
            view.repaint();
            twin.repaint();
            EXPECT_EQ(view.grab().toImage(), twin.grab().toImage()) << int(size) << " cpu " << step.cpu;
        }
    }
}

namespace {

// The region a widget's paint events repaint, gathered.
class RepaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

// On the desktop a reading that changes only numbers is taken in the laid-out
// body and repainted: the pixels kept from before brought up to date where it
// repainted, over several readings, are the tile laid out anew and painted
// whole from the same reading.
TEST(SystemView, AReadingTakenInPlaceShowsWhatAFreshLayoutShows)
{
    // One thread of the pool: the kept drawings it copies are those the
    // whole paint copies (another thread's may still draw one in place).
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    double cpu = 0.03;
    SystemDataService data([&](const QDateTime& at) {
        SystemSnapshot s = sysReading(at, cpu, 0.5);
        return s;
    });
    ActivityService activity([&](const QDateTime& at) {
        ActivitySnapshot a = sysActivity(at);
        a.cores = {cpu, cpu};
        return a;
    });
    for (const auto& [size, w, h] :
         {std::tuple{WidgetSize::large, 184, 184}, {WidgetSize::large, 329, 345}, {WidgetSize::wideTall, 360, 252},
          {WidgetSize::huge, 698, 698}, {WidgetSize::grand, 698, 330}}) {
        cpu = 0.03;
        ViewEnvironment env = systemLiveEnv(size);
        env.reduceMotion = true; // the new numbers show at once
        SystemView view(size, env);
        QObject::disconnect(&Cadence::shared(), &Cadence::twoSeconds, &view, nullptr);
        view.useServices(&data, &activity);
        view.resize(w, h);
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return !view.model().snap().isPlaceholder(); })) << int(size);
        const auto read = [&](double value) {
            cpu = value;
            const QDateTime at = view.model().lastPolled().addSecs(2);
            view.deliver(at);
            ASSERT_TRUE(test::waitUntil([&] { return view.model().snap().sampledAt == at; })) << int(size);
            QCoreApplication::processEvents();
        };
        // A full history: the charts of the metrics that stay stand still.
        for (int i = 0; i < 41; ++i)
            read(0.03);
        // Every drawing kept by the one thread, as the whole paint finds them.
        for (int i = 0; i < 3; ++i)
            view.grab();
        RepaintedRegion repainted;
        view.installEventFilter(&repainted);
        QImage shown = view.grab().toImage();
        // A quiet desktop's few per cent, of one digit: drawn by the laid-out body.
        for (const double value : {0.05, 0.04, 0.02}) {
            const int layouts = view.layouts();
            repainted.region = QRegion();
            read(value);
            ASSERT_EQ(view.layouts(), layouts) << int(size) << " " << value;
            const QRegion part = repainted.region;
            ASSERT_FALSE(part.isEmpty()) << int(size);
            // The kept pixels brought up to date in that part, as the tile's
            // shadow renders it: cleared there, then the part rendered alone.
            {
                QPainter clear(&shown);
                clear.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : part)
                    clear.fillRect(r, Qt::transparent);
            }
            view.render(&shown, part.boundingRect().topLeft(), part, QWidget::DrawChildren);
        }
        view.removeEventFilter(&repainted);
        view.setEnvironment(env); // laid out anew and painted whole
        const QImage fresh = view.grab().toImage();
        // A drawing the kit keeps (a plate, a ring, a chart's well) is copied
        // or drawn in place, whichever the painting thread holds, and the two
        // round a level or two apart; a part left stale differs by far more.
        int worst = 0;
        QRect off;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = fresh.pixel(x, y);
                const int level = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (level > 2)
                    off |= QRect(x, y, 1, 1);
                worst = std::max(worst, level);
            }
        EXPECT_LE(worst, 2) << int(size) << " within " << off.x() << "," << off.y() << " " << off.width() << "x" << off.height();
    }
    pool->setMaxThreadCount(threads);
}
