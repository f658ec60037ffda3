#include "widgets/activity/ActivitySampling.h"
#include "widgets/activity/ActivitySettingsView.h"
#include "widgets/activity/ActivityView.h"
#include "widgets/activity/ActivityWidget.h"

#include "TileInstance.h"
#include "host/TileContentShadow.h"
#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "kit/AnimatedValue.h"
#include "kit/Layout.h"
#include "parts/KeptLayers.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "services/activity/ActivityService.h"
#include "support/PixelDifference.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/WidgetViews.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <limits>
#include <thread>
#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

ViewEnvironment activityEnv(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("activity"), size, settings);
    return env;
}

QString shown(const ActivityView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

// A service whose readings the test writes, counting them.
struct FakeActivity {
    int readings = 0;
    ActivitySnapshot next;
    ActivityService service{[this](const QDateTime& now) {
        ++readings;
        ActivitySnapshot s = next;
        s.sampledAt = now;
        return s;
    }};
};

// A large tile placed on the desktop.
ViewEnvironment liveLargeEnv()
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("activity"), WidgetSize::large);
    return env;
}

// The environment with the service a host hands its tiles.
ViewEnvironment served(ViewEnvironment env, ActivityService& service)
{
    env.services.activity = &service;
    return env;
}

} // namespace

TEST(ActivityWidget, PercentAndGigabyteTexts)
{
    const struct {
        double fraction;
        const char* text;
    } percents[] = {{0.5, "50 %"}, {0.004, "0 %"}, {0.005, "1 %"}, {2.84, "284 %"}, {0, "0 %"}, {0.42, "42 %"},
                    {notANumber, "\u2014"}, {inf, "\u2014"}, {-0.2, "\u2014"}, {1e300, "\u2014"}};
    for (const auto& c : percents)
        EXPECT_EQ(ActivityWidget::percent(c.fraction), QString::fromUtf8(c.text)) << c.fraction;

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        double bytes;
        const QLocale* locale;
        const char* text;
    } gbs[] = {{0, &en, "0.0 GB"}, {999'999'999, &en, "1.0 GB"}, {12.4e9, &en, "12.4 GB"}, {12.4e9, &de, "12,4 GB"},
               {1234.5e9, &en, "1,234.5 GB"}, {notANumber, &en, "\u2014"}, {-1, &en, "\u2014"}, {inf, &en, "\u2014"}};
    for (const auto& c : gbs)
        EXPECT_EQ(ActivityWidget::gb(c.bytes, *c.locale), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(ActivityWidget, LoadAndPressureColours)
{
    const QColor green = QColor::fromRgbF(0.36f, 0.80f, 0.55f), amber = QColor::fromRgbF(0.96f, 0.72f, 0.27f),
                 red = QColor::fromRgbF(0.95f, 0.33f, 0.33f);
    const struct {
        double load;
        QColor colour;
    } cases[] = {{0, green}, {0.49, green}, {0.5, amber}, {0.79, amber}, {0.8, red}, {2.84, red}, {notANumber, green}, {-1, green}};
    for (const auto& c : cases)
        EXPECT_EQ(ActivityWidget::loadColor(c.load), c.colour) << c.load;
    using P = ActivitySnapshot::Pressure;
    EXPECT_EQ(ActivityWidget::pressureColor(P::normal), green);
    EXPECT_EQ(ActivityWidget::pressureColor(P::warning), amber);
    EXPECT_EQ(ActivityWidget::pressureColor(P::critical), red);
    EXPECT_EQ(ActivityWidget::pressureTitle(P::warning), QStringLiteral("Warning"));
}

TEST(ActivityWidget, HistoryLineHasTheNewestValueAtTheRightEdge)
{
    const double w = 118, h = 40, step = w / 59;
    EXPECT_TRUE(ActivityWidget::historyPoints({0.5}, w, h).isEmpty());

    const auto two = ActivityWidget::historyPoints({0, 1}, w, h);
    ASSERT_EQ(two.size(), 2);
    EXPECT_DOUBLE_EQ(two[0].x(), w - step);
    EXPECT_DOUBLE_EQ(two[1].x(), w);
    EXPECT_DOUBLE_EQ(two[0].y(), h - 1); // no load: a point above the bottom
    EXPECT_DOUBLE_EQ(two[1].y(), 1);     // full load: a point below the top

    QList<double> sixty;
    for (int i = 0; i < 60; ++i)
        sixty << i / 59.0;
    sixty[10] = 2.84; // drawn as a full load
    sixty[11] = notANumber;  // drawn as none
    sixty[12] = -3;
    const auto all = ActivityWidget::historyPoints(sixty, w, h);
    ASSERT_EQ(all.size(), 60);
    EXPECT_NEAR(all.first().x(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(all.last().x(), w);
    EXPECT_DOUBLE_EQ(all[10].y(), 1);
    EXPECT_DOUBLE_EQ(all[11].y(), h - 1);
    EXPECT_DOUBLE_EQ(all[12].y(), h - 1);
}

TEST(ActivityWidget, MemoryShareSegmentsAndLegend)
{
    ActivitySnapshot s;
    s.memTotal = 0;
    s.memApp = 5;
    s.memWired = notANumber;
    s.memCompressed = -4;
    EXPECT_EQ(ActivityWidget::usedFraction(s), 0);
    // Against at least one byte: a non-zero value fills the bar, never past it.
    auto widths = ActivityWidget::segmentWidths(s, 100);
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 0);

    s.memTotal = 32e9;
    s.memApp = 12.4e9;
    s.memWired = 3.1e9;
    s.memCompressed = 2.2e9;
    EXPECT_NEAR(ActivityWidget::usedFraction(s), 17.7 / 32, 1e-12);
    widths = ActivityWidget::segmentWidths(s, 320);
    EXPECT_NEAR(widths[0], 124, 1e-9);
    EXPECT_NEAR(widths[1], 31, 1e-9);
    s.memApp = 40e9;
    EXPECT_EQ(ActivityWidget::usedFraction(s), 1);
    s.memTotal = -1;
    EXPECT_EQ(ActivityWidget::usedFraction(s), 0);

    const std::array<double, 3> ideal{180, 150, 130};
    EXPECT_EQ(ActivityWidget::legendVariant(ideal, 200), 0);
    EXPECT_EQ(ActivityWidget::legendVariant(ideal, 180), 0);
    EXPECT_EQ(ActivityWidget::legendVariant(ideal, 179), 1);
    EXPECT_EQ(ActivityWidget::legendVariant(ideal, 140), 2);
    EXPECT_EQ(ActivityWidget::legendVariant(ideal, 60), 3);
}

TEST(ActivityWidget, ProgramListSettingReadsOnlyOnAsOn)
{
    EXPECT_TRUE(ActivityWidget::showsProcesses(nullptr));
    WidgetInstance bare;
    bare.kind = QStringLiteral("activity");
    EXPECT_TRUE(ActivityWidget::showsProcesses(&bare));
    const struct {
        const char* value;
        bool shows;
    } cases[] = {{"on", true}, {"off", false}, {"On", false}, {"", false}, {"<b>on</b>", false}};
    for (const auto& c : cases) {
        const WidgetInstance i = test::tileInstance(QStringLiteral("activity"), WidgetSize::large, {{"processes", c.value}});
        EXPECT_EQ(ActivityWidget::showsProcesses(&i), c.shows) << c.value;
    }
}

TEST(ActivityView, PicturesShowTheDemoReading)
{
    FakeActivity fake;
    ViewEnvironment env = activityEnv(WidgetSize::small);
    ActivityView small(WidgetSize::small, served(env, fake.service));
    small.show();
    EXPECT_EQ(shown(small, QStringLiteral("ring.value")), QStringLiteral("32"));
    EXPECT_EQ(shown(small, QStringLiteral("ram")), QStringLiteral("55 % RAM"));

    env = activityEnv(WidgetSize::large);
    ActivityView large(WidgetSize::large, served(env, fake.service));
    large.show();
    EXPECT_EQ(shown(large, QStringLiteral("header.value")), QStringLiteral("32 %"));
    EXPECT_EQ(shown(large, QStringLiteral("list.title")), QStringLiteral("Busiest"));
    const auto row = [&](int i) {
        const QString id = QStringLiteral("program.") + QString::number(i);
        return shown(large, id + QStringLiteral(".name")) + u' ' + shown(large, id + QStringLiteral(".value"));
    };
    EXPECT_EQ(row(0), QStringLiteral("Draft 284 %"));
    EXPECT_EQ(row(1), QStringLiteral("Sketch 61 %"));
    EXPECT_EQ(row(2), QStringLiteral("Read 38 %"));
    EXPECT_FALSE(large.bodyLayout().frame(QStringLiteral("program.3"))); // three rows
    EXPECT_EQ(shown(large, QStringLiteral("memory.used")), QStringLiteral("17.7 GB"));

    // A click on the list flips it to the memory ranking, in pictures too.
    auto* list = large.findChild<QWidget*>(QStringLiteral("activityPrograms"));
    ASSERT_TRUE(list && list->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), list->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
    EXPECT_EQ(shown(large, QStringLiteral("list.title")), QStringLiteral("Most memory"));
    QStringList names;
    for (int i : {0, 1, 2})
        names << shown(large, QStringLiteral("program.%1.name").arg(i));
    EXPECT_EQ(names, (QStringList{"Draft", "Read", "Plan"}));
    const auto y = [&](int i) { return large.bodyLayout().frame(QStringLiteral("program.%1").arg(i))->top(); };
    EXPECT_LT(y(0), y(1));
    EXPECT_LT(y(1), y(2));

    // The header opens nothing in a picture.
    int opened = 0;
    large.setMonitorOpener([&] { return ++opened > 0; });
    large.openMonitor();
    EXPECT_EQ(opened, 0);
    // Pictures never sample.
    QCoreApplication::processEvents();
    EXPECT_FALSE(large.sampling()->isRunning());
    EXPECT_EQ(fake.readings, 0);
    EXPECT_FALSE(fake.service.isReading());
}

TEST(ActivityView, ProgramListFollowsTheSettingBySize)
{
    const struct {
        WidgetSize size;
        const char* list;
        int rows;
    } cases[] = {{WidgetSize::large, "processes", 3}, {WidgetSize::huge, "processes", 4}, {WidgetSize::wideTall, "tables", 4},
                 {WidgetSize::panorama, "tables", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        ActivityView on(c.size, activityEnv(c.size));
        EXPECT_TRUE(on.bodyLayout().frame(QString::fromLatin1(c.list)));
        const QString rows = QLatin1String(c.list) == QLatin1String("tables") ? QStringLiteral("cpu.") : QStringLiteral("program.");
        EXPECT_TRUE(on.bodyLayout().frame(rows + QString::number(c.rows - 1)));
        EXPECT_FALSE(on.bodyLayout().frame(rows + QString::number(c.rows)));
        ActivityView off(c.size, activityEnv(c.size, {{"processes", "off"}}));
        EXPECT_FALSE(off.bodyLayout().frame(QString::fromLatin1(c.list)));
        EXPECT_FALSE(off.bodyLayout().frame(rows + QStringLiteral("0")));
        EXPECT_TRUE(off.bodyLayout().frame(QStringLiteral("cores")));
        if (c.size != WidgetSize::large) {
            EXPECT_TRUE(off.bodyLayout().frame(QStringLiteral("history")));
        }
    }
}

TEST(ActivityView, LiveTileWaitsForItsFirstReadingThenShowsTheMachine)
{
    FakeActivity fake;
    fake.next.cores = {0.1, 0.2, 0.3};
    fake.next.memTotal = 8e9;
    fake.next.memApp = 2e9;
    fake.next.byCPU = {{4242, QStringLiteral("<b>busy</b>"), 0.5, 1000}};
    ViewEnvironment env = liveLargeEnv();
    ActivityView view(WidgetSize::large, served(env, fake.service));
    EXPECT_TRUE(view.waiting());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    EXPECT_EQ(fake.readings, 1);
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("20 %"));
    // Markup in a program's name is its name, drawn as it stands.
    EXPECT_EQ(shown(view, QStringLiteral("program.0.name")), QStringLiteral("<b>busy</b>"));
    EXPECT_EQ(shown(view, QStringLiteral("program.0.value")), QStringLiteral("50 %"));
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("program.1")));

    // The header opens the system monitor on a live tile.
    int opened = 0;
    view.setMonitorOpener([&] { return ++opened > 0; });
    view.openMonitor();
    EXPECT_EQ(opened, 1);
    view.hide();
    EXPECT_FALSE(view.sampling()->isRunning());
}

// Another tile (System's) has the shared service read every 2 s: at rest the
// tile shows the latest reading at its own pass, at the smooth pace at once,
// and a hidden one when it shows again.
TEST(ActivityView, AtRestAReadingShowsAtTheTilesOwnPass)
{
    FakeActivity fake;
    fake.next.cores = {0.2};
    ViewEnvironment env = liveLargeEnv();
    env.animationPace = AnimationPace::efficient();
    ActivityView view(WidgetSize::large, served(env, fake.service));
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    ASSERT_TRUE(view.sampling()->isRunning());
    ASSERT_FALSE(view.sampling()->isSmooth());
    const auto readAgain = [&](double load) {
        fake.next.cores = {load};
        // As another tile's job does: a reading claimed and delivered.
        const auto sampler = fake.service.claimReading(QDateTime::currentDateTimeUtc().addSecs(60 + fake.readings * 3));
        ASSERT_TRUE(sampler);
        fake.service.deliverClaimed(sampler(QDateTime::currentDateTimeUtc()));
    };
    readAgain(0.4);
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("20 %")) << "waits for the pass";
    readAgain(0.5);
    view.sampling()->pass(); // fresh: no reading starts, the latest shows
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("50 %"));

    view.hide();
    readAgain(0.6);
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("50 %"));
    view.show();
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("60 %"));

    env.animationPace = AnimationPace::smooth();
    view.setEnvironment(served(env, fake.service));
    ASSERT_TRUE(view.sampling()->isSmooth());
    readAgain(0.7);
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("70 %"));
}

TEST(ActivityView, ReadsOnlyTheServiceItsHostHandsIn)
{
    FakeActivity fake;
    fake.next.cores = {0.7};
    ViewEnvironment env = liveLargeEnv();
    // A host that hands in no service gets the demo and no loop, never a wait that does not end.
    ActivityView view(WidgetSize::large, env);
    view.show();
    EXPECT_FALSE(view.waiting());
    EXPECT_EQ(shown(view, QStringLiteral("header.value")), QStringLiteral("32 %"));
    EXPECT_FALSE(view.sampling()->isRunning());
    view.setEnvironment(served(env, fake.service));
    ASSERT_TRUE(test::waitUntil([&] { return shown(view, QStringLiteral("header.value")) == QStringLiteral("70 %"); }));
    EXPECT_TRUE(view.sampling()->isRunning());
    EXPECT_EQ(fake.readings, 1);
}

TEST(ActivityView, RingArcAndCoreBarsMoveToANewReadingOnlyWhileMotionPlays)
{
    FakeActivity fake;
    fake.next.cores = {0.1};
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.animationPace = AnimationPace::smooth();
    env.widgetInstance = test::tileInstance(QStringLiteral("activity"), WidgetSize::tall);
    ActivityView view(WidgetSize::tall, served(env, fake.service));
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    EXPECT_DOUBLE_EQ(view.drawnArc(), 0.1); // the first reading stands at once
    auto next = [&, n = 1](double load) mutable {
        fake.next.cores = {load};
        fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(10 * ++n));
        ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
    };
    next(0.9);
    EXPECT_TRUE(view.isEasing());
    EXPECT_LT(view.drawnArc(), 0.9);
    EXPECT_LT(view.drawnCores().value(0), 0.9);
    ASSERT_TRUE(test::waitUntil([&] { return !view.isEasing(); }));
    EXPECT_DOUBLE_EQ(view.drawnArc(), 0.9);
    EXPECT_EQ(view.drawnCores(), QList<double>{0.9}); // the bar settles on the reading

    // Reduced motion: the arc stands at each reading.
    ViewEnvironment calm = served(env, fake.service);
    calm.reduceMotion = true;
    view.setEnvironment(calm);
    next(0.3);
    EXPECT_FALSE(view.isEasing());
    EXPECT_DOUBLE_EQ(view.drawnArc(), 0.3);
    EXPECT_EQ(view.drawnCores(), QList<double>{0.3});
}

TEST(ActivityView, ReadingsNoMachineGivesDrawWithoutUndefinedTexts)
{
    FakeActivity fake;
    const QList<ActivitySnapshot> odd = [] {
        ActivitySnapshot none; // no cores, no memory
        ActivitySnapshot wild;
        wild.cores = {2.84, notANumber, -1};
        wild.memTotal = -5;
        wild.memApp = notANumber;
        wild.byCPU = {{7, QString(), notANumber, -1}};
        wild.byMemory = {{7, QString(), notANumber, -1}};
        ActivitySnapshot hot;
        hot.cores = {2.84, 2.84};
        hot.memTotal = 1;
        hot.memApp = 1e12;
        return QList<ActivitySnapshot>{none, wild, hot};
    }();
    const QStringList headers{QStringLiteral("0 %"), QStringLiteral("\u2014"), QStringLiteral("284 %")};
    for (int i = 0; i < odd.size(); ++i) {
        fake.next = odd[i];
        fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(10 * (i + 1)));
        ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
        for (WidgetSize size : ActivityWidget::metadata().allowedSizes) {
            ViewEnvironment env;
                    env.hardwareSamplingAllowed = false;
            ActivityView view(size, served(env, fake.service));
            const QImage image = test::paintInto(view.size(), [&](QPainter& p, QSizeF) { view.render(&p); });
            EXPECT_FALSE(image.isNull());
            if (size == WidgetSize::large) {
                EXPECT_EQ(shown(view, QStringLiteral("header.value")), headers[i]) << i;
            }
            if (size == WidgetSize::small) {
                EXPECT_EQ(shown(view, QStringLiteral("ram")).section(u' ', 0, 1), i == 2 ? QStringLiteral("100 %") : QStringLiteral("0 %"));
            }
        }
    }
}

TEST(ActivitySampling, EveryTwoSecondsWhileSmoothElseFiveAndOneReadingInFlight)
{
    FakeActivity fake;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    ActivitySampling loop(&fake.service, [&] { return now; });
    loop.setRunning(true, true);
    EXPECT_TRUE(loop.isRunning());
    EXPECT_EQ(loop.intervalMs(), 2000);
    EXPECT_TRUE(fake.service.isReading()); // the first pass samples at once
    loop.pass();                           // still under way: not a second one
    ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
    EXPECT_EQ(fake.readings, 1);

    // A second tile's loop finds the reading fresh.
    ActivitySampling other(&fake.service, [&] { return now; });
    now = now.addMSecs(1500);
    other.setRunning(true, true);
    EXPECT_FALSE(fake.service.isReading());

    // The pace leaves smooth: the loop restarts at 5 s and samples at once, the reading being 2 s old.
    now = now.addMSecs(500);
    loop.setRunning(true, false);
    EXPECT_EQ(loop.intervalMs(), 5000);
    EXPECT_TRUE(fake.service.isReading());
    ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
    EXPECT_EQ(fake.readings, 2);
    // The same pace again changes nothing.
    loop.setRunning(true, false);
    EXPECT_FALSE(fake.service.isReading());

    loop.setRunning(false, false);
    EXPECT_FALSE(loop.isRunning());
}

TEST(ActivitySettingsView, ProgramListSwitchShowsStoredTextsAsTheTileReadsThem)
{
    const struct {
        std::optional<QString> stored;
        const char* selected;
    } cases[] = {{std::nullopt, "on"}, {QStringLiteral("off"), "off"}, {QStringLiteral("On"), "off"}, {QString(), "off"}};
    for (const auto& c : cases) {
        WidgetInstance instance = test::tileInstance(QStringLiteral("activity"), WidgetSize::large);
        if (c.stored)
            instance.settings->insert(QStringLiteral("processes"), *c.stored);
        int writes = 0;
        const WidgetInstanceBinding binding{[&] { return instance; },
                                            [&](const WidgetInstance& i) {
                                                ++writes;
                                                instance = i;
                                            },
                                            {},
                                            {}};
        ActivitySettingsView view(binding);
        EXPECT_EQ(view.processes()->selectedValue(), QString::fromLatin1(c.selected));
        EXPECT_EQ(writes, 0); // reading writes nothing
        view.processes()->button(QStringLiteral("on"))->click();
        EXPECT_TRUE(ActivityWidget::showsProcesses(&instance));
        view.processes()->button(QStringLiteral("off"))->click();
        EXPECT_EQ(instance.settings->value(QStringLiteral("processes")), QStringLiteral("off"));
    }
}

// The core bars' wells are kept and copied under bars painted afresh: every
// paint lands within a level (the wells' gradient) of the drawing painted in
// place, over any pixels, with the new reading's bars.
TEST(ActivityView, KeptCoreWellsLandOnTheLevelsPaintedInPlace)
{
    FakeActivity fake;
    fake.next.cores = {0.1, 0.45, 0, 0.8, 0.3, 1, 0.05, 0.6};
    ViewEnvironment env;
    env.fetchesLiveData = true;
    env.reduceMotion = true; // the bars stand at each reading
    env.widgetInstance = test::tileInstance(QStringLiteral("activity"), WidgetSize::large);
    ActivityView view(WidgetSize::large, served(env, fake.service));
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    const QImage below = test::translucentNoise(view.size() * 2);
    const auto paint = [&] {
        QImage img = below;
        QPainter p(&img);
        p.scale(2, 2);
        p.translate(0.25, 0.5);
        view.bodyLayout().paint(p);
        return img;
    };
    // In place: the process's kept layers forgotten, by a thread that has kept nothing.
    const auto fresh = [&] {
        forgetKeptLayers();
        QImage img;
        std::thread([&] { img = paint(); }).join();
        return img;
    };
    const int copies = keptLayerCopies();
    const QImage first = paint();
    EXPECT_NE(first, below);
    EXPECT_LE(test::largestDifference(paint(), first), 1);
    EXPECT_LE(test::largestDifference(paint(), first), 1);
    fake.next.cores = {0.7, 0.05, 0.2, 0, 0.95, 0.3, 0.5, 0.1};
    fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(20));
    ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
    ASSERT_EQ(view.drawnCores().value(0), 0.7);
    const QImage next = paint();
    EXPECT_NE(next, first);
    EXPECT_LE(test::largestDifference(next, fresh()), 1);
    EXPECT_GE(keptLayerCopies() - copies, 2);
}

// A shown tile has the service read the process list only where it lists
// programs (its size and setting), and the processes' memory only where it
// shows a memory ranking (the tables, or the list flipped to it: read at
// once then); a hidden one asks for none.
TEST(ActivityView, OnlyAShownTileListingProgramsHasTheProcessListRead)
{
    const struct {
        WidgetSize size;
        const char* processes;
        bool lists, memory;
    } cases[] = {{WidgetSize::large, "on", true, false}, {WidgetSize::panorama, "on", true, true},
                 {WidgetSize::huge, "on", true, false},  {WidgetSize::large, "off", false, false},
                 {WidgetSize::small, "on", false, false}, {WidgetSize::wide, "on", false, false},
                 {WidgetSize::tall, "on", false, false},  {WidgetSize::banner, "on", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << ' ' << c.processes);
        int listed = 0, readings = 0, memoryRead = 0;
        qint64 ms = 0;
        ActivityService service(ActivityService::ListSampler([&](const QDateTime& at, bool programs, bool memory) {
                                    ++readings;
                                    listed += programs;
                                    memoryRead += memory;
                                    ActivitySnapshot s;
                                    s.sampledAt = at;
                                    s.cores = {0.1};
                                    s.programsKept = !programs;
                                    s.memoryKept = programs && !memory;
                                    return s;
                                }),
                                [&ms] { return ms; });
        ViewEnvironment env = liveLargeEnv();
        env.widgetInstance = test::tileInstance(QStringLiteral("activity"), c.size, {{"processes", QString::fromLatin1(c.processes)}});
        ActivityView view(c.size, served(env, service));
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return readings == 1 && !service.isReading(); }));
        EXPECT_EQ(listed, c.lists ? 1 : 0);
        EXPECT_EQ(memoryRead, c.memory ? 1 : 0);
        EXPECT_EQ(service.memoryWanted(), c.memory);
        if (c.lists && !c.memory) {
            view.flipRanking();
            ASSERT_TRUE(test::waitUntil([&] { return readings == 2 && !service.isReading(); }));
            EXPECT_EQ(memoryRead, 1);
            EXPECT_FALSE(service.snapshot().memoryKept);
            view.flipRanking();
            EXPECT_FALSE(service.memoryWanted());
        }
        ms = 60000;
        EXPECT_EQ(service.programsDue(), c.lists);
        view.hide();
        EXPECT_FALSE(service.programsDue());
    }
}

// A reading that changes only numbers and colours changes them in the kept
// tree: its frames, texts and picture are those of a tile laid out fresh at
// that reading, programs trading places too. A row or a core more or fewer
// builds the tree anew.
TEST(ActivityView, AReadingOfNewNumbersKeepsTheTreeAndDrawsAsAFreshOne)
{
    const auto reading = [](QList<double> cores, double app, QList<ActivityProcess> programs,
                            ActivitySnapshot::Pressure pressure = ActivitySnapshot::Pressure::normal) {
        ActivitySnapshot s;
        s.pressure = pressure;
        s.cores = std::move(cores);
        s.memTotal = 16e9;
        s.memApp = app;
        s.memWired = 2e9;
        s.byCPU = std::move(programs);
        return s;
    };
    const ActivityProcess editor{7, QStringLiteral("editor"), 0.3, 1000}, build{9, QStringLiteral("build"), 0.2, 500};
    struct Step {
        const char* what;
        ActivitySnapshot next;
        bool kept;
    };
    const Step steps[] = {
        {"new numbers", reading({0.2, 0.3, 0.25, 0.1}, 5.5e9, {{7, QStringLiteral("editor"), 0.45, 1000}, build}), true},
        {"a core and the ring turn another colour", reading({0.2, 0.95, 0.95, 0.9}, 5.5e9, {editor, build}), true},
        {"the programs trade places", reading({0.2, 0.9, 0.3, 0.15}, 6e9, {build, editor}), true},
        {"a program fewer", reading({0.2, 0.9, 0.3, 0.15}, 6e9, {build}), false},
        {"a core and a program more", reading({0.2, 0.9, 0.3, 0.15, 0.5}, 6e9, {build, editor}), false},
        {"the memory nearly full", reading({0.2, 0.9, 0.3, 0.15, 0.5}, 13.5e9, {build, editor}, ActivitySnapshot::Pressure::critical), true},
    };
    FakeActivity fake;
    fake.next = reading({0.2, 0.4, 0.25, 0.1}, 4e9, {editor, build});
    ViewEnvironment env = liveLargeEnv();
    env.reduceMotion = true;
    env.animationPace = AnimationPace::smooth(); // each reading shows when it comes
    ActivityView view(WidgetSize::large, served(env, fake.service));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    const auto picture = [](ActivityView& v) {
        QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        v.render(&img, QPoint(), QRegion(), {});
        return img;
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int layouts = view.layouts();
        fake.next = step.next;
        fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(10 * ++n));
        ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
        EXPECT_EQ(view.layouts() == layouts, step.kept);

        FakeActivity again;
        again.next = step.next;
        ActivityView fresh(WidgetSize::large, served(env, again.service));
        fresh.resize(view.size());
        fresh.show();
        ASSERT_TRUE(test::waitUntil([&] { return !fresh.waiting(); }));
        const auto frames = [](const ActivityView& v) {
            QStringList out;
            for (const auto& f : v.bodyLayout().frames())
                out << f.id + QStringLiteral(" %1,%2 %3x%4").arg(f.rect.x()).arg(f.rect.y()).arg(f.rect.width()).arg(f.rect.height());
            return out;
        };
        EXPECT_EQ(frames(view), frames(fresh));
        for (const char* id : {"header.value", "memory.used", "pressure.title", "program.0.name", "program.0.value",
                               "program.1.name", "program.1.value"})
            EXPECT_EQ(shown(view, QString::fromLatin1(id)), shown(fresh, QString::fromLatin1(id))) << id;
        EXPECT_EQ(picture(view), picture(fresh));
    }
}

// A tile hosted as on the desktop, under its content's shadow, drawn through
// several readings (its tree kept, the history read at paint time; quiet
// readings repainted only in the parts they change) holds the very content
// of a tile hosted fresh at the last reading with the same history; a
// reading that shows nothing new (the same numbers, no history line)
// repaints nothing.
TEST(ActivityView, AHostedTileOverReadingsHoldsTheContentOfOneHostedFreshAtTheLast)
{
    registerBuiltInWidgetViews();
    const auto reading = [](int step) {
        ActivitySnapshot s;
        for (int c = 0; c < 6; ++c)
            s.cores << std::clamp(0.3 + 0.3 * std::sin(step * 1.3 + c), 0.0, 1.0);
        s.memTotal = 16e9;
        s.memApp = 5e9 + 7e8 * step;
        s.memWired = 2e9;
        s.memCompressed = 5e8 * (step % 2);
        s.pressure = step == 3 ? ActivitySnapshot::Pressure::warning : ActivitySnapshot::Pressure::normal;
        const QStringList names{QStringLiteral("editor"), QStringLiteral("build"), QStringLiteral("browser"),
                                QStringLiteral("player"), QStringLiteral("shell")};
        for (int i = 0; i < 5; ++i) {
            const int at = (i + step) % 5;
            s.byCPU << ActivityProcess{10 + at, names[at], 0.5 / (i + 1) + 0.01 * step, qint64(1e8 * (at + 1))};
            s.byMemory << ActivityProcess{20 + i, names[i], 0.05, qint64(2e9 / (i + 1) + 1e7 * step)};
        }
        return s;
    };
    // A quiet desktop's reading after the last of those: the bars, the
    // memory and one program's share move a little, nothing else.
    const auto quiet = [&reading](int step) {
        ActivitySnapshot s = reading(4);
        for (int c = 0; c < s.cores.size(); ++c)
            s.cores[c] = std::clamp(s.cores[c] + 0.01 * ((step + c) % 3), 0.0, 1.0);
        s.memApp += 3e6 * step;
        s.byCPU[1].cpu += 0.02 * step;
        return s;
    };
    constexpr int quietSteps = 3;
    struct Hosted {
        FakeActivity fake;
        std::unique_ptr<WidgetHostView> host;
        ActivityView* view = nullptr;
        TileContentShadow* shadow = nullptr;
        int step = 0;

        void read(const ActivitySnapshot& next)
        {
            fake.next = next;
            fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(10 * ++step));
            ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
        }
        void show(WidgetSize size)
        {
            WidgetInstance instance;
            instance.id = QUuid::createUuid();
            instance.kind = ActivityWidget::kind;
            instance.size = size;
            instance.settings = WidgetSettings{};
            ViewEnvironment env;
            env.isLiveSurface = true;
            env.fetchesLiveData = true;
            env.reduceMotion = true;
            env.hardwareSamplingAllowed = false; // the test's readings only
            env.animationPace = AnimationPace::smooth(); // each reading shows when it comes
            env.widgetInstance = instance;
            env.services.activity = &fake.service;
            host = std::make_unique<WidgetHostView>(instance, false, env);
            host->resize(host->sizeHint());
            host->show();
            view = qobject_cast<ActivityView*>(host->contentView());
            ASSERT_TRUE(view);
            shadow = qobject_cast<TileContentShadow*>(view->graphicsEffect());
            ASSERT_TRUE(shadow);
            ASSERT_TRUE(test::waitUntil([&] { return !view->waiting() && shadow->renders() > 0; }));
        }
        void settle() { test::waitUntil([] { return false; }, 150); }
    };
    for (const WidgetSize size : {WidgetSize::large, WidgetSize::huge, WidgetSize::panorama}) {
        SCOPED_TRACE(int(size));
        Hosted live;
        live.read(reading(0));
        live.show(size);
        live.settle();
        const int layouts = live.view->layouts();
        for (int step = 1; step <= 4; ++step) {
            live.read(reading(step));
            live.settle();
        }
        const int parts = live.shadow->partRenders();
        for (int step = 1; step <= quietSteps; ++step) {
            live.read(quiet(step));
            live.settle();
        }
        EXPECT_EQ(live.view->layouts(), layouts) << "the tree is kept";
        EXPECT_GE(live.shadow->partRenders() - parts, quietSteps) << "quiet readings repaint their parts";

        // A tile hosted fresh after the same readings, and `more` after them.
        const auto sameAsFresh = [&](const QList<ActivitySnapshot>& more) {
            Hosted fresh;
            for (int step = 0; step <= 4; ++step)
                fresh.read(reading(step));
            for (int step = 1; step <= quietSteps; ++step)
                fresh.read(quiet(step));
            for (const ActivitySnapshot& s : more)
                fresh.read(s);
            fresh.show(size);
            fresh.settle();
            EXPECT_EQ(fresh.view->shownHistory(), live.view->shownHistory());
            const QImage drawn = live.shadow->keptContent();
            EXPECT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn, fresh.shadow->keptContent());
        };
        sameAsFresh({});

        // The same reading again: nothing to draw, but where the history
        // line moves on.
        const int renders = live.shadow->renders() + live.shadow->partRenders();
        live.read(quiet(quietSteps));
        live.settle();
        if (size == WidgetSize::large)
            EXPECT_EQ(live.shadow->renders() + live.shadow->partRenders(), renders);
        else
            EXPECT_GT(live.shadow->renders() + live.shadow->partRenders(), renders);

        // One bar alone rising far, then falling far: repainted in a part
        // reaching both of its tops (at huge, a part whose edge passes a
        // pixel above the pressure dot, which its antialiasing reaches).
        QList<ActivitySnapshot> lone{quiet(quietSteps)};
        for (const double load : {0.95, 0.05}) {
            SCOPED_TRACE(load);
            ActivitySnapshot s = quiet(quietSteps);
            s.cores[0] = load;
            const int whole = live.shadow->renders();
            live.read(s);
            live.settle();
            EXPECT_EQ(live.shadow->renders(), whole) << "a part repainted";
            lone << s;
            sameAsFresh(lone);
        }

        // The bar back at heights it had, over the same well, level for level
        // what a fresh tile paints; then a fraction of a pixel above it, on
        // the same rows.
        {
            const QList<double> loads{0.95, 0.05, 0.95, 0.05, 0.95, 0.951};
            for (int i = 0; i < loads.size(); ++i) {
                SCOPED_TRACE(i);
                ActivitySnapshot s = quiet(quietSteps);
                s.cores[0] = loads[i];
                live.read(s);
                live.settle();
                lone << s;
            }
            sameAsFresh(lone);
        }

        // An idle core's load moving within the least height (a tick or two
        // of a reading): its bar stands as it was, so at large nothing
        // repaints (at the larger sizes the history moves on).
        for (const double load : {0.004, 0.009}) {
            SCOPED_TRACE(load);
            ActivitySnapshot s = quiet(quietSteps);
            s.cores[0] = load;
            const int before = live.shadow->renders() + live.shadow->partRenders();
            live.read(s);
            live.settle();
            if (load == 0.009 && size == WidgetSize::large) {
                EXPECT_EQ(live.shadow->renders() + live.shadow->partRenders(), before) << "the bar stands";
            }
            lone << s;
        }
        sameAsFresh(lone);

        // The list two rows long, then as long as before (a desktop near
        // idle): the tile laid out and drawn whole, the second time with
        // its dots laid from the pixels they left before, as a fresh tile
        // paints them. Large only: at the larger sizes the history's well
        // comes to a new place, painted in place by the first tile there
        // and copied within a level by the second.
        for (const bool shorter : {true, false}) {
            if (size != WidgetSize::large)
                break;
            SCOPED_TRACE(shorter);
            ActivitySnapshot s = quiet(quietSteps);
            if (shorter) {
                s.byCPU.resize(2);
                s.byMemory.resize(2);
            }
            const int balls = Sphere3D::keptBalls();
            live.read(s);
            live.settle();
            if (!shorter) {
                EXPECT_GT(Sphere3D::keptBalls(), balls) << "the dots laid from kept pixels";
            }
            lone << s;
            sameAsFresh(lone);
        }
    }
}

// Where motion plays the ring's and the header's numbers roll to a new
// reading, also when the kept tree only takes new texts, and a flip of the
// program list eases the other ranking in over 0.15 s.
TEST(ActivityView, NumbersRollAndTheListFlipEasesWhereMotionPlays)
{
    ActivitySnapshot s;
    s.cores = {0.4, 0.4};
    s.memTotal = 16e9;
    s.memApp = 4e9;
    s.byCPU = {{7, QStringLiteral("editor"), 0.3, 1000}};
    s.byMemory = s.byCPU;
    FakeActivity fake;
    fake.next = s;
    ViewEnvironment env = liveLargeEnv();
    env.animationPace = AnimationPace::smooth();
    ActivityView view(WidgetSize::large, served(env, fake.service));
    double t = 0;
    view.motion().setClockForTesting([&] { return t; });
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.waiting(); }));
    const int layouts = view.layouts();
    s.cores = {0.3, 0.3}; // 40 % to 30 %: the same length, changed in place
    fake.next = s;
    fake.service.refreshIfStale(QDateTime::currentDateTimeUtc().addSecs(10));
    ASSERT_TRUE(test::waitUntil([&] { return !fake.service.isReading(); }));
    EXPECT_EQ(view.layouts(), layouts);
    for (const char* id : {"header.value"}) { // the large tile's number; the ring's rolls alike
        const auto number = std::dynamic_pointer_cast<RollingNumber>(view.motion().existing(QString::fromLatin1(id)));
        ASSERT_TRUE(number) << id;
        EXPECT_TRUE(number->movingAt(0.1)) << id;
        EXPECT_FALSE(number->movingAt(1)) << id;
    }
    EXPECT_EQ(view.bodyLayout().textLines(QStringLiteral("header.value")).value(0), QStringLiteral("30 %"));

    view.flipRanking();
    const auto flip = std::dynamic_pointer_cast<kit::AnimatedValue>(view.motion().existing(QStringLiteral("flip")));
    ASSERT_TRUE(flip);
    EXPECT_LT(flip->valueAt(0.07), 1);
    EXPECT_DOUBLE_EQ(flip->valueAt(0.16), 1);
}
