#include "CustomViewFixture.h"

#include "support/LocalHttpServer.h"
#include "custom/runtime/CustomSamplers.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "custom/stores/CustomStores.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "services/system/SystemDataService.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

using namespace qv;
using namespace qv::customview;

namespace {

CustomWidgetDefinition liveWidget(const QUrl& url)
{
    return allowedHomeSources(widget(QStringLiteral(R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000001", "name": "Live", "sizes": ["small"],
      "source": {"url": "%1", "refreshSeconds": 60},
      "rows": [{"elements": [{"type": "value", "path": "temp", "suffix": "°"}]}]})")
                      .arg(url.toString())));
}

// A runtime without samplers (over `stores` where given), a clock the test
// fires, and a live surface's environment and sources on them.
struct LiveDesk {
    explicit LiveDesk(CustomStores* stores = nullptr)
        : runtime([stores] {
              CustomWidgetRuntime::Options options;
              options.samplers = false;
              options.stores = stores;
              return options;
          }())
    {
        env.isLiveSurface = env.fetchesLiveData = true;
        env.tickerReference = &clock;
        sources.runtime = &runtime;
        sources.stores = stores;
    }
    CustomWidgetRuntime runtime;
    TickCoordinator clock;
    ViewEnvironment env;
    CustomWidgetView::Sources sources;
};

} // namespace

// A live tile: waiting before the first answer, the failure sentence when a
// source failed without ever answering, the rows, and the stale badge when
// an error follows old data. States are seeded so no fetch completes here.
TEST(CustomLiveTile, WaitsFailsDrawsAndMarksStale)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    test::LocalHttpServer::Answer hang;
    hang.hang = true;
    server.serveAll(hang);
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;

    QUrl waiting = server.origin();
    waiting.setPath(QStringLiteral("/waiting"));
    EXPECT_EQ(tile(liveWidget(waiting), WidgetSize::small, env, sources)->state(), CustomWidgetView::State::loading);

    QUrl url = server.origin();
    url.setPath(QStringLiteral("/seeded"));
    const CustomWidgetDefinition d = liveWidget(url);
    runtime.seed(*d.source, QStringLiteral("The source answered 500."));
    auto v = tile(d, WidgetSize::small, env, sources);
    EXPECT_EQ(v->state(), CustomWidgetView::State::failure);
    EXPECT_EQ(v->stateMessage(), QStringLiteral("The source answered 500."));

    runtime.seed(*d.source, *CustomJSON::fromJSON(R"({"temp": 21})"));
    v->relayout();
    EXPECT_EQ(v->state(), CustomWidgetView::State::rows);
    EXPECT_TRUE(text(*v, QStringLiteral("21°")));
    EXPECT_FALSE(v->bodyLayout().frame(QStringLiteral("custom.stale")));

    runtime.seed(*d.source, QStringLiteral("The source answered 500."));
    v->relayout();
    EXPECT_EQ(v->state(), CustomWidgetView::State::rows);
    EXPECT_TRUE(text(*v, QStringLiteral("21°")));
    EXPECT_TRUE(v->bodyLayout().frame(QStringLiteral("custom.stale")));
}

// The tile's own refresh fetches from a local server and then draws the answer.
TEST(CustomLiveTile, FetchesItsAnswerFromALocalServer)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/ok"), QByteArray(R"({"temp": 21})"));
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    QUrl ok = server.origin();
    ok.setPath(QStringLiteral("/ok"));
    auto v = tile(liveWidget(ok), WidgetSize::small, env, sources);
    EXPECT_EQ(v->state(), CustomWidgetView::State::loading);
    QElapsedTimer clock;
    clock.start();
    while (v->state() != CustomWidgetView::State::rows && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(v->state(), CustomWidgetView::State::rows);
    EXPECT_TRUE(text(*v, QStringLiteral("21°")));
    EXPECT_EQ(server.count(QStringLiteral("/ok")), 1);
}

// The one motion gate of a custom tile: the smooth pace, reduce motion off,
// and never a picture.
TEST(CustomLiveTile, MovesOnlyAtSmoothPaceWithMotionOnOutsidePictures)
{
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    CustomWidgetRuntime runtime(options);
    const CustomWidgetDefinition d = widget(QString::fromUtf8(
        R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000002", "name": "M", "sizes": ["small"],
            "rows": [{"elements": [{"type": "text", "text": "{time:ss}"}]}]})"));
    struct Case {
        const char* name;
        AnimationPace pace;
        bool reduceMotion, snapshot, fetches, runtime, moves;
    };
    const Case cases[] = {
        {"live, smooth", AnimationPace::smooth(), false, false, true, true, true},
        {"live, paused", AnimationPace::paused(), false, false, true, true, false},
        {"live, efficient", AnimationPace::efficient(), false, false, true, true, false},
        {"live, capped", AnimationPace::capped(30), false, false, true, true, false},
        {"live, reduce motion", AnimationPace::smooth(), true, false, true, true, false},
        {"a still picture", AnimationPace::smooth(), false, true, false, true, false},
        {"a live capture", AnimationPace::smooth(), false, true, true, true, false},
        {"no runtime: sample values", AnimationPace::smooth(), false, false, true, false, false},
    };
    for (const Case& c : cases) {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = c.fetches;
        env.snapshotMode = c.snapshot;
        env.reduceMotion = c.reduceMotion;
        env.animationPace = c.pace;
        CustomWidgetView::Sources sources;
        if (c.runtime)
            sources.runtime = &runtime;
        EXPECT_EQ(tile(d, WidgetSize::small, env, sources)->allowsMotion(), c.moves) << c.name;
    }
}

// A tick lays the tile out only when a value it shows changed: not for the
// same answer again (a new document of the same content included), for a
// new count or a clock's next second, and a forced relayout always.
TEST(CustomLiveTile, LaysOutOnlyWhenAShownValueChanged)
{
    LiveDesk desk;
    CustomWidgetRuntime& runtime = desk.runtime;
    TickCoordinator& clock = desk.clock;
    const ViewEnvironment& env = desk.env;
    const CustomWidgetView::Sources& sources = desk.sources;
    const CustomWidgetDefinition d = widget(QString::fromUtf8(
        R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000003", "name": "L", "sizes": ["small"],
            "source": {"url": "http://127.0.0.1:9/l", "refreshSeconds": 3600},
            "rows": [{"elements": [{"type": "text", "text": "{data:items.@count} at {data:items.@max.v}"}]},
                     {"elements": [{"type": "gauge", "path": "items.0.v", "max": 10}]}]})"));
    runtime.seed(*d.source, *CustomJSON::fromJSON(R"({"items": [{"v": 1}, {"v": 2}]})"));
    auto v = tile(d, WidgetSize::small, env, sources);
    ASSERT_TRUE(text(*v, QStringLiteral("2 at 2")));
    const int first = v->layouts();
    for (int i = 0; i < 3; ++i) {
        clock.fire();
        v->refresh();
    }
    EXPECT_EQ(v->layouts(), first) << "ticks that change nothing shown";
    runtime.seed(*d.source, *CustomJSON::fromJSON(R"({"items": [{"v": 1}, {"v": 2}]})"));
    v->refresh();
    EXPECT_EQ(v->layouts(), first) << "the same answer again";
    runtime.seed(*d.source, *CustomJSON::fromJSON(R"({"items": [{"v": 5}, {"v": 2}]})"));
    v->refresh();
    EXPECT_EQ(v->layouts(), first + 1) << "the gauge's number changed, no text did";
    runtime.seed(*d.source, *CustomJSON::fromJSON(R"({"items": [{"v": 5}, {"v": 2}, {"v": 9}]})"));
    v->refresh();
    EXPECT_EQ(v->layouts(), first + 2);
    EXPECT_TRUE(text(*v, QStringLiteral("3 at 9")));
    v->relayout();
    EXPECT_EQ(v->layouts(), first + 3);

    // A clock face shows the second: each new one lays it out, the same one does not.
    const CustomWidgetDefinition c = widget(QString::fromUtf8(
        R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000004", "name": "C", "sizes": ["small"],
            "rows": [{"elements": [{"type": "clock", "text": "Europe/London"}]}]})"));
    auto face = tile(c, WidgetSize::small, env, sources);
    const auto second = [] { return QDateTime::currentSecsSinceEpoch(); };
    // Away from a second's end, so that two ticks fall in one second.
    while (QDateTime::currentMSecsSinceEpoch() % 1000 > 600)
        QThread::msleep(20);
    const qint64 at = second();
    clock.fire();
    face->refresh();
    const int laid = face->layouts();
    clock.fire();
    face->refresh();
    EXPECT_EQ(face->layouts(), laid) << "the same second";
    while (second() == at)
        QThread::msleep(20);
    clock.fire();
    face->refresh();
    EXPECT_EQ(face->layouts(), laid + 1) << "the next second";
}

namespace {
struct QuietNotices : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};
} // namespace

// Every tile's values hold the stores' timers: a running timer repaints the
// tile that shows it each second, and no other tile. Its next second takes
// the time's place in the laid tile: the tile is not laid out again, and only
// the time is repainted.
TEST(CustomLiveTile, ARunningTimerLaysOutOnlyTheTileThatShowsIt)
{
    test::ScopedDataHome home;
    Preferences prefs(home.path() + QStringLiteral("/defaults.json"));
    CustomVariables variables(prefs);
    QuietNotices notices;
    CustomStores stores(prefs, variables, notices, home.dataDir());
    LiveDesk desk(&stores);
    TickCoordinator& clock = desk.clock;
    const ViewEnvironment& env = desk.env;
    const CustomWidgetView::Sources& sources = desk.sources;
    stores.timers().toggle(QStringLiteral("tea"), 3.0, QDateTime::currentDateTime());
    ASSERT_TRUE(stores.timers().isRunning(QStringLiteral("tea")));
    auto other = tile(widget(QStringLiteral(R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000005", "name": "N",
        "sizes": ["small"], "rows": [{"elements": [{"type": "text", "text": "Notes"}]}]})")), WidgetSize::small, env, sources);
    auto timer = tile(widget(QStringLiteral(R"({"schema": 6, "id": "CCCCCCCC-0000-0000-0000-000000000006", "name": "T",
        "sizes": ["small"], "rows": [{"elements": [{"type": "timer", "name": "tea", "minutes": 3, "text": "Tea"}]}]})")),
                      WidgetSize::small, env, sources);
    const int otherLaid = other->layouts(), otherPainted = other->changedUpdates();
    const int timerLaid = timer->layouts(), timerPainted = timer->changedUpdates();
    const auto shownTime = [&] {
        for (const auto& t : timer->bodyLayout().texts())
            if (t.lines.size() == 1 && t.lines.first().contains(QLatin1Char(':')))
                return t.lines.first();
        return QString();
    };
    // Ticks until the time shown moves, twice.
    QStringList times{shownTime()};
    QElapsedTimer waited;
    waited.start();
    while (times.size() < 3 && waited.elapsed() < 5000) {
        QThread::msleep(50);
        clock.fire();
        other->refresh();
        timer->refresh();
        if (shownTime() != times.last()) {
            times << shownTime();
            EXPECT_LT(timer->lastChangedRegion().boundingRect().height(), timer->height() / 2) << "only its time repaints";
        }
    }
    EXPECT_EQ(other->layouts(), otherLaid) << "a timer it does not show";
    EXPECT_EQ(other->changedUpdates(), otherPainted);
    EXPECT_EQ(timer->layouts(), timerLaid) << "its time retexted in place";
    EXPECT_EQ(timer->changedUpdates(), timerPainted + 2) << "its time's each second, only those";
    ASSERT_EQ(times.size(), 3) << "its time ticks";
    EXPECT_FALSE(times.first().isEmpty());
    // Laid out afresh, it shows what it showed in place.
    timer->relayout();
    EXPECT_EQ(shownTime(), times.last());
}

namespace {

// The machine's readings as the test sets them, each taken when asked.
struct Readings {
    Readings()
        : system([this](const QDateTime& at) {
                     SystemSnapshot s;
                     s.sampledAt = at;
                     s.cpu = cpu;
                     s.ramUsed = 3e9;
                     s.ramTotal = 8e9;
                     return s;
                 },
                 [this] { return monotonic += 10000; }),
          runtime([this] {
              CustomWidgetRuntime::Options options;
              options.procRoot = options.sysRoot = empty.path();
              options.systemData = &system;
              return options;
          }())
    {
        env.isLiveSurface = env.fetchesLiveData = true;
        env.widgetTheme = Theme::appChromeDark();
        env.animationPace = AnimationPace::paused();
        sources.runtime = &runtime;
    }
    // A new processor reading, shown by the tiles once it is in.
    void read(double share, std::initializer_list<CustomWidgetView*> tiles)
    {
        cpu = share;
        const quint64 was = runtime.samplers().systemRevision();
        // Ahead of the tiles' own clock: their refreshes ask for no other reading.
        runtime.samplers().sampleSystemIfDue(QDateTime::currentDateTime().addSecs(60 * ++asked));
        QElapsedTimer waited;
        waited.start();
        while (runtime.samplers().systemRevision() == was && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        for (CustomWidgetView* v : tiles)
            v->refresh();
    }
    QTemporaryDir empty;
    double cpu = 0.42;
    qint64 monotonic = 0;
    int asked = 0;
    SystemDataService system;
    CustomWidgetRuntime runtime;
    ViewEnvironment env;
    CustomWidgetView::Sources sources;
};

} // namespace

// At rest a new reading whose texts keep their widths is written into the
// laid tile: its texts take their new figures, its gauge, bar or dial draws
// its new value where it lies, and only those repaint; the tile then shows
// what it shows laid out afresh. Another width, or a tile whose values may
// glide, is laid out.
TEST(CustomLiveTile, AReadingAtRestIsShownInPlace)
{
    Readings r;
    auto system = tile(CustomWidgetTemplates::system(), WidgetSize::wide, r.env, r.sources);
    auto speed = tile(CustomWidgetTemplates::find(QStringLiteral("speed"))->make(), WidgetSize::wide, r.env, r.sources);
    auto dashboard =
        tile(CustomWidgetTemplates::find(QStringLiteral("dashboard"))->make(), WidgetSize::large, r.env, r.sources);
    ViewEnvironment smooth = r.env;
    smooth.animationPace = AnimationPace::smooth();
    auto gliding = tile(CustomWidgetTemplates::system(), WidgetSize::wide, smooth, r.sources);
    const std::initializer_list<CustomWidgetView*> all{system.get(), speed.get(), dashboard.get(), gliding.get()};
    r.read(0.42, all);
    for (CustomWidgetView* v : all)
        v->relayout();
    ASSERT_TRUE(text(*system, QStringLiteral("CPU 42 %")));
    ASSERT_TRUE(text(*speed, QStringLiteral("42 %")));
    const QColor ground(20, 20, 30);
    const auto laid = [&] {
        QList<int> n;
        for (CustomWidgetView* v : all)
            n << v->layouts();
        return n;
    };
    // Painted once: a first paint polishes the tile, which lays it out.
    QList<QImage> at42;
    for (CustomWidgetView* v : all)
        at42 << picture(*v, ground);
    const QList<int> before = laid();

    r.read(0.57, all);
    EXPECT_EQ(laid(), (QList<int>{before[0], before[1], before[2], before[3] + 1})) << "only the gliding tile is laid out";
    const auto cpu = text(*system, QStringLiteral("CPU 57 %"));
    const auto memory = text(*system, QStringLiteral("Memory"));
    ASSERT_TRUE(cpu && memory);
    EXPECT_TRUE(text(*speed, QStringLiteral("57 %")));
    // The gauge and its text share the first row: nothing below it repaints.
    const QRect repainted = system->lastChangedRegion().boundingRect();
    EXPECT_TRUE(repainted.contains(cpu->rect.toAlignedRect())) << "its text";
    EXPECT_LT(repainted.left(), cpu->rect.left()) << "its gauge, left of the text";
    EXPECT_LT(repainted.bottom(), memory->rect.top()) << "not the memory row";
    // Every pixel that now differs lies where the tile repainted.
    for (int i : {0, 1}) {
        const QImage now = picture(*all.begin()[i], ground);
        const QRegion region = all.begin()[i]->lastChangedRegion();
        int outside = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                outside += now.pixel(x, y) != at42[i].pixel(x, y) && !region.contains(QPoint(x, y));
        EXPECT_EQ(outside, 0) << all.begin()[i]->kind().toStdString() << ": pixels changed outside the repaint";
    }
    for (CustomWidgetView* v : {system.get(), speed.get(), dashboard.get()}) {
        const QImage inPlace = picture(*v, ground);
        v->relayout();
        EXPECT_EQ(picture(*v, ground), inPlace) << v->kind().toStdString() << ": as laid out afresh";
    }

    // A figure fewer, then one more: another width.
    const int laidBefore = system->layouts();
    r.read(0.05, {system.get()});
    EXPECT_EQ(system->layouts(), laidBefore + 1);
    EXPECT_TRUE(text(*system, QStringLiteral("CPU 5 %")));
    r.read(0.12, {system.get()});
    EXPECT_EQ(system->layouts(), laidBefore + 2);
    EXPECT_TRUE(text(*system, QStringLiteral("CPU 12 %")));
}
