/*
 * Checks the speed test tile at three levels: static helpers that turn numbers and schedules into
 * text, angles and seconds; views that play a built-in example; and views driven by a
 * SpeedTestService. A view handed no service runs the example by itself, while tiles handed the
 * same service share its phase, so a press on one shows on the other. Live cases use a refused
 * host or a server that does not answer, which keeps the outcome of a press fixed.
 */
#include "widgets/speedtest/SpeedTestSettings.h"
#include "widgets/speedtest/SpeedTestView.h"
#include "widgets/speedtest/SpeedTestWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"
#include "time/Cadence.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;
using Phase = SpeedTestService::Phase;

namespace {

// Builds a still picture's environment. No service is set, so a view made from it shows the
// example values, and `settings` can carry seeds such as "_phase".
ViewEnvironment speedPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(SpeedTestWidget::kind, size, settings);
    return env;
}

QString speedShown(const SpeedTestView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

// A live tile over a service of the test's own (refused host: no request leaves).
struct LiveSpeed {
    // The order of the members matters: prefs takes its path from dir, so dir is built first.
    // Destruction runs the other way, with the service going before the preferences and the
    // folder.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<SpeedTestService> service;
    explicit LiveSpeed(QList<SpeedTestService::Result> history, const QString& host = QStringLiteral("http://10.0.0.1"))
    {
        prefs.setValue(QString::fromLatin1(SpeedTestService::hostKey), host);
        service = std::make_unique<SpeedTestService>(prefs, history);
    }
    // A live tile's environment, the service handed in as the host hands it.
    ViewEnvironment env(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {}) const
    {
        ViewEnvironment e;
        e.fetchesLiveData = true;
        // A borrowed pointer: this object must outlive the views built from the environment.
        e.services.speedTest = service.get();
        e.widgetInstance = test::tileInstance(SpeedTestWidget::kind, size, settings);
        return e;
    }
};

} // namespace

TEST(SpeedTestWidget, NumbersDialAndColours)
{
    // The number of decimals follows the unrounded value: 9.96 is below ten, keeps one decimal and
    // rounds to "10.0", while 10.4 becomes "10". NaN reads as zero.
    const struct {
        double v;
        const char* text;
    } speeds[] = {{9.96, "10.0"}, {9.4, "9.4"}, {10.4, "10"}, {412.4, "412"}, {1234.5, "1235"}, {0, "0.0"}, {std::nan(""), "0.0"}};
    for (const auto& s : speeds)
        EXPECT_EQ(SpeedTestWidget::format(s.v), QString::fromLatin1(s.text)) << s.v;
    // A half rounds up here, 18.5 to 19; rounding to even would give 18. A missing value is a
    // dash, which keeps it apart from a measured zero.
    EXPECT_EQ(SpeedTestWidget::statText(18.5, QStringLiteral("ms")), QStringLiteral("19"));
    EXPECT_EQ(SpeedTestWidget::statText(23.6, QStringLiteral("ms")), QStringLiteral("24"));
    EXPECT_EQ(SpeedTestWidget::statText(std::nullopt, QStringLiteral("ms")), QStringLiteral("\u2014"));
    EXPECT_EQ(SpeedTestWidget::statText(48.6, QStringLiteral("Mbit/s")), QStringLiteral("49"));

    // The dial runs from 150 to 390 degrees, and values outside 0 to 1000 stop at its ends. The
    // last entry fits a logarithmic scale: 1 + v is √1001, so ln(1 + v) / ln(1001) is one half and
    // the angle is 150 + 240 / 2 = 270.
    const struct {
        double v, angle;
    } dial[] = {{0, 150}, {-5, 150}, {std::nan(""), 150}, {1000, 390}, {1250, 390}, {1e12, 390}, {std::pow(1001.0, 0.5) - 1, 270}};
    for (const auto& d : dial)
        EXPECT_NEAR(SpeedTestWidget::dialAngle(d.v), d.angle, 1e-9) << d.v;
    EXPECT_NEAR(std::pow(1001.0, 0.5) - 1, 30.6, 0.05);

    float h, s, b;
    // Hue is a circle from 0 to 1: 0.04 lies 0.14 past 0.9, across the wrap at 1.
    SpeedTestWidget::upColor(QColor::fromHsvF(0.9f, 0.8f, 0.9f)).getHsvF(&h, &s, &b);
    EXPECT_NEAR(h, 0.04, 1e-3);
    // A grey has no saturation to build on, so the result has to bring its own: 0.45, with the
    // brightness going from 0.5 to 0.75.
    SpeedTestWidget::upColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f)).getHsvF(&h, &s, &b);
    EXPECT_NEAR(s, 0.45, 1e-3);
    EXPECT_NEAR(b, 0.75, 1e-3);

    // Names match exactly, case included. Zero seconds means no schedule, which is also the answer
    // for unknown text and for a setting that is absent.
    const struct {
        std::optional<QString> schedule;
        double seconds;
    } schedules[] = {{QStringLiteral("hourly"), 3600}, {QStringLiteral("6h"), 21600}, {QStringLiteral("daily"), 86400},
                     {QStringLiteral("off"), 0},       {QStringLiteral("Hourly"), 0},  {std::nullopt, 0}};
    for (const auto& c : schedules)
        EXPECT_EQ(SpeedTestWidget::interval(c.schedule), c.seconds);

    // A long, many-lined failure text is one plain line.
    const QString line = SpeedTestWidget::phaseLabel(Phase::failed, QString(250, u'x') + u'\n' + QString(250, u'y'));
    // The message alone is 501 characters, so the label has to be cut as well as freed of its line
    // break.
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_LE(line.size(), 120);
}

TEST(SpeedTestWidget, ExampleValuesAndRun)
{
    SpeedTestView wide(WidgetSize::wide, speedPicture(WidgetSize::wide));
    EXPECT_FALSE(wide.live());
    EXPECT_EQ(speedShown(wide, QStringLiteral("down")), QStringLiteral("412"));
    EXPECT_EQ(speedShown(wide, QStringLiteral("up")), QStringLiteral("49"));
    EXPECT_EQ(speedShown(wide, QStringLiteral("ping")), QStringLiteral("14"));
    EXPECT_EQ(speedShown(wide, QStringLiteral("start.label")), QStringLiteral("Start"));
    EXPECT_EQ(wide.fullLabel(), QStringLiteral("Start test"));
    EXPECT_EQ(wide.values().needle, 412);

    SpeedTestView banner(WidgetSize::banner, speedPicture(WidgetSize::banner));
    EXPECT_EQ(speedShown(banner, QStringLiteral("start.label")), QStringLiteral("Start test"));
    // Without a service the press starts the view's own example run, which moves from ping to
    // download, upload and done by itself. The first phase is set within press(); the later ones
    // need the waiting below.
    banner.press();
    EXPECT_EQ(banner.values().phase, Phase::ping);
    EXPECT_EQ(banner.values().needle, 0);
    EXPECT_EQ(speedShown(banner, QStringLiteral("start.label")), QStringLiteral("Stop"));
    ASSERT_TRUE(test::waitUntil([&] { return banner.values().phase == Phase::download; }, 2000));
    EXPECT_EQ(banner.values().progress, 0.4);
    ASSERT_TRUE(test::waitUntil([&] { return banner.values().phase == Phase::upload; }, 2000));
    EXPECT_EQ(banner.values().needle, 48.6);
    ASSERT_TRUE(test::waitUntil([&] { return banner.values().phase == Phase::done; }, 2000));
    EXPECT_EQ(banner.fullLabel(), QStringLiteral("Test again"));
    // Stop during a run: idle at once, no later phase.
    banner.press();
    // The first press leaves the finished state and starts a new run; this second one stops it.
    banner.press();
    EXPECT_EQ(banner.values().phase, Phase::idle);
    // The condition is never true, so this waits out the 800 ms and gives a leftover step of the
    // stopped run time to show itself.
    test::waitUntil([] { return false; }, 800);
    EXPECT_EQ(banner.values().phase, Phase::idle);

    // A scripted demo shows the seeded phase, any other text idle.
    const struct {
        const char* seed;
        Phase phase;
    } seeds[] = {{"upload", Phase::upload}, {"done", Phase::done}, {"", Phase::idle}, {"Upload", Phase::idle}};
    for (const auto& s : seeds) {
        ViewEnvironment env = speedPicture(WidgetSize::small, {{"_phase", QString::fromLatin1(s.seed)}});
        env.interactionDemo = true;
        SpeedTestView view(WidgetSize::small, env);
        EXPECT_EQ(view.values().phase, s.phase) << s.seed;
    }
}

TEST(SpeedTestWidget, LargeLayoutsCardsAndChart)
{
    using S = WidgetSize;
    const struct {
        S size;
        std::optional<double> column; // the right column of the wide large sizes
    } sizes[] = {{S::large, std::nullopt}, {S::huge, std::nullopt}, {S::wideTall, 148}, {S::panorama, 172}};
    for (const auto& c : sizes) {
        SpeedTestView view(c.size, speedPicture(c.size));
        for (const char* card : {"card.down", "card.up", "card.ping"})
            EXPECT_TRUE(view.bodyLayout().frame(QString::fromLatin1(card))) << card;
        EXPECT_EQ(speedShown(view, QStringLiteral("card.ping")), QStringLiteral("14"));
        const auto chart = view.bodyLayout().frame(QStringLiteral("history"));
        EXPECT_EQ(chart.has_value(), c.column.has_value()) << rawValue(c.size).toStdString();
        if (c.column) {
            EXPECT_NEAR(chart->width(), *c.column, 0.5);
        }
        EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("last"))); // no age outside live tiles
    }
    SpeedTestView example(S::wideTall, speedPicture(S::wideTall));
    EXPECT_EQ(example.chartValues(), (QList<double>{380, 402, 395, 430, 412, 388, 412}));
}

TEST(SpeedTestWidget, LiveTileShowsTheServicesTest)
{
    LiveSpeed empty({});
    // With an empty history a live tile shows a dash; the example's 412 must not pass for a
    // measurement.
    SpeedTestView fresh(WidgetSize::banner, empty.env(WidgetSize::banner));
    EXPECT_TRUE(fresh.live());
    EXPECT_EQ(speedShown(fresh, QStringLiteral("down")), QStringLiteral("\u2014"));
    EXPECT_EQ(fresh.fullLabel(), QStringLiteral("Start test"));
    SpeedTestView freshLarge(WidgetSize::panorama, empty.env(WidgetSize::panorama));
    EXPECT_TRUE(freshLarge.chartValues().isEmpty());
    // A tile its host hands no service runs the example, never a test of its own.
    ViewEnvironment none = empty.env(WidgetSize::banner);
    none.services.speedTest = nullptr;
    SpeedTestView lone(WidgetSize::banner, none);
    lone.press();
    EXPECT_EQ(lone.values().phase, Phase::ping);
    EXPECT_EQ(empty.service->phase(), Phase::idle);
    // A click starts the service's test; a refused host fails it at once.
    fresh.press();
    // No waiting here: the refused host has to fail inside press(). The label stays "Start test",
    // as there is still no result to repeat.
    EXPECT_EQ(empty.service->phase(), Phase::failed);
    EXPECT_EQ(fresh.values().phase, Phase::failed);
    EXPECT_FALSE(fresh.animated());
    EXPECT_EQ(fresh.fullLabel(), QStringLiteral("Start test"));

    QList<SpeedTestService::Result> stored;
    // Fourteen results, oldest first and a second apart, with downloads from 100 to 113. The
    // newest is 7287 seconds old, 87 past two hours, which gives the "2 hours ago" below.
    for (int i = 0; i < 14; ++i)
        stored.append({QDateTime::currentDateTimeUtc().addSecs(-7300 + i), 100.0 + i, 20, 12});
    LiveSpeed with(stored);
    SpeedTestView wide(WidgetSize::wide, with.env(WidgetSize::wide));
    EXPECT_EQ(speedShown(wide, QStringLiteral("down")), QStringLiteral("113"));
    EXPECT_EQ(wide.values().needle, 113);
    EXPECT_EQ(speedShown(wide, QStringLiteral("start.label")), QStringLiteral("Start"));
    SpeedTestView big(WidgetSize::wideTall, with.env(WidgetSize::wideTall));
    EXPECT_EQ(big.fullLabel(), QStringLiteral("Test again"));
    // The chart keeps the newest twelve of the fourteen, so its first value is 102.
    EXPECT_EQ(big.chartValues().size(), 12);
    EXPECT_EQ(big.chartValues().first(), 102);
    EXPECT_EQ(big.lastResultText(), QStringLiteral("2 hours ago"));
    EXPECT_FALSE(big.timelineRunning()); // no comet at rest
}

TEST(SpeedTestSettings, ScheduleSelectorAndHostNote)
{
    WidgetInstance stored = test::tileInstance(SpeedTestWidget::kind, WidgetSize::wide);
    stored.settings.reset();
    // The getter and setter work on `stored` by reference, so it must outlive the view.
    WidgetInstanceBinding binding{[&stored] { return stored; }, [&stored](const WidgetInstance& i) { stored = i; }, {}, {}};
    SpeedTestSettings view(binding);
    EXPECT_EQ(view.schedule()->selectedValue(), QStringLiteral("off"));
    view.schedule()->button(QStringLiteral("daily"))->click();
    ASSERT_TRUE(stored.settings);
    // The whole map is compared: choosing a schedule writes that one key and no other.
    EXPECT_EQ(*stored.settings, (WidgetSettings{{QStringLiteral("schedule"), QStringLiteral("daily")}}));

    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_TRUE(SpeedTestSettings::noteText(prefs).startsWith(QStringLiteral("Tests against speed.cloudflare.com.")));
    prefs.setValue(QString::fromLatin1(SpeedTestService::hostKey), QStringLiteral("https://speed.example.org"));
    EXPECT_TRUE(SpeedTestSettings::noteText(prefs).startsWith(QStringLiteral("Tests against speed.example.org.")));
    EXPECT_FALSE(SpeedTestSettings::noteText(prefs).contains(QStringLiteral("Cloudflare")));
}

TEST(SpeedTestWidget, TilesShareOneTestAndScheduleOnMinutes)
{
    test::LocalHttpServer stalled;
    // Requests get no answer, so a started test remains in its ping phase while the tiles are
    // compared.
    stalled.serveAll({.hang = true});
    ASSERT_TRUE(stalled.startOnOwnThread());
    {
        LiveSpeed live({}, stalled.origin().toString());
        auto first = std::make_unique<SpeedTestView>(WidgetSize::wide, live.env(WidgetSize::wide));
        SpeedTestView second(WidgetSize::small, live.env(WidgetSize::small));
        first->press();
        EXPECT_EQ(second.values().phase, Phase::ping);
        EXPECT_EQ(second.visibleLabel(), std::nullopt); // compact and running: the stop icon alone
        EXPECT_EQ(second.fullLabel(), QStringLiteral("Stop"));
        EXPECT_TRUE(second.animated());
        // Removing a tile does not stop the test; Stop on another tile does.
        first.reset();
        EXPECT_TRUE(live.service->running());
        ViewEnvironment still = live.env(WidgetSize::small);
        still.reduceMotion = true;
        // Reduced motion stops the animation, not the test: the press below still finds a run to
        // stop.
        second.setEnvironment(still);
        EXPECT_FALSE(second.animated());
        EXPECT_FALSE(second.timelineRunning());
        second.press();
        EXPECT_EQ(live.service->phase(), Phase::idle);
    }

    // A fresh service: no attempt yet in this process.
    LiveSpeed live({}, stalled.origin().toString());

    // Scheduled tests: at a minute boundary, when the schedule is due; never for other texts.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // These go first because they must leave the service idle; the hourly tile afterwards starts a
    // test.
    for (const char* schedule : {"off", "Hourly", "weekly"}) {
        SpeedTestView view(WidgetSize::wide, live.env(WidgetSize::wide, {{"schedule", QString::fromLatin1(schedule)}}));
        emit Cadence::shared().minutes(now);
        EXPECT_EQ(live.service->phase(), Phase::idle) << schedule;
    }
    SpeedTestView hourly(WidgetSize::wide, live.env(WidgetSize::wide, {{"schedule", QStringLiteral("hourly")}}));
    EXPECT_EQ(live.service->phase(), Phase::idle); // nothing starts when the tile appears
    // Emitting the signal stands in for the clock reaching a full minute. With no earlier attempt
    // or result the hourly schedule is due at once.
    emit Cadence::shared().minutes(now);
    EXPECT_EQ(live.service->phase(), Phase::ping);
    live.service->cancel();
}

TEST(SpeedTestWidget, AFinishedTestEasesTheNeedleThenPaintsNothingUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env;
        env.interactionDemo = true;
        env.reduceMotion = reduce;
        env.widgetInstance = test::tileInstance(SpeedTestWidget::kind, WidgetSize::large, {{"_phase", "upload"}});
        SpeedTestView view(WidgetSize::large, env);
        view.resize(340, 340);
        const test::MotionFilm film = test::filmChange(
            view, view.motion(),
            [&] {
                env.widgetInstance = test::tileInstance(SpeedTestWidget::kind, WidgetSize::large, {{"_phase", "done"}});
                view.setEnvironment(env); // 48.6 Mbit/s to 412
            },
            [&] { return view.dialRect().toAlignedRect(); });
        // Under reduced motion the needle lands in a single picture; otherwise at least three must
        // be seen on the way.
        if (reduce)
            EXPECT_EQ(film.pictures, 1);
        else
            EXPECT_GE(film.pictures, 3);
        EXPECT_TRUE(film.rested) << reduce;
        EXPECT_EQ(film.paintsAtRest, 0) << reduce;
        // A repaint on request is still counted, so the zero above comes from a view at rest, not
        // from a counter that sees nothing.
        EXPECT_GT(film.paintsWhenAsked, 0);
        EXPECT_FALSE(view.timelineRunning());
    }
}
