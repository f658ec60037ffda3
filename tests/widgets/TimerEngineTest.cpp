/*
 * Tests the countdown engine without its view: starting, pausing, resetting, restoring, commands
 * and the alarm at the end. The fixture owns the clock, the store and the fake alarm, and hands
 * them to the engine through an environment. Time moves when a test calls advance(), and the end
 * of a run is noticed when the test then calls tick(). Results are read both from the engine and
 * from the instance's stored settings, where a run is kept as `endsAt` while it counts and as
 * `paused`, the seconds left, while it does not.
 */
#include "widgets/timer/TimerEngine.h"

#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "support/FakeSound.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cmath>

using namespace qv;

namespace {

// A timer instance in a grid.json of its own, a settable clock and an alarm.
struct TimerFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<GridStore> store;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    test::ScopedUnsilenced unsilenced;
    std::unique_ptr<test::FakeAlarm> alarm = std::make_unique<test::FakeAlarm>();
    // Declared after the store and the alarm, so it is destroyed before them; its environment
    // holds a plain pointer to the store.
    std::unique_ptr<TimerEngine> engine;
    QUuid id;
    // Numbers the files made by open(), so a test that opens several timers never reads the
    // settings of an earlier one.
    int opened = 0;

    void SetUp() override
    {
        qputenv("QVX_APP_SUPPORT_DIR", dir.path().toUtf8());
        store = std::make_unique<GridStore>(dir.filePath(QStringLiteral("grid.json")));
    }

    void open(const WidgetSettings& settings = {}, bool live = true)
    {
        // A fresh grid.json for every timer.
        store = std::make_unique<GridStore>(dir.filePath(QStringLiteral("grid-%1.json").arg(++opened)));
        const auto placed = store->addFree(QStringLiteral("timer"), WidgetSize::small);
        ASSERT_TRUE(placed);
        id = placed->id;
        // With no settings given, the instance stays just as addFree() made it, which is how the
        // tests reach the defaults.
        if (!settings.isEmpty())
            store->updateInstance(id, [&](WidgetInstance& i) { i.settings = settings; });
        reopen(live);
    }
    // A tile coming on screen over what is stored now.
    void reopen(bool live = true)
    {
        // The clock lambda reads the fixture's `now` at each call, so advance() moves the engine's
        // time as well. The environment has to be set before restore(), as it names the instance
        // whose state is restored.
        engine = std::make_unique<TimerEngine>([this] { return now; });
        engine->setEnvironment(environment(*store->layout().find(id), live));
        engine->restore();
    }
    // A host's hand-over: the instance, the store, the surface and the shared alarm.
    ViewEnvironment environment(const WidgetInstance& instance, bool live = true, bool demo = false) const
    {
        ViewEnvironment env;
        env.widgetInstance = instance;
        // The fixture keeps ownership of the store.
        env.gridStore = store.get();
        env.isLiveSurface = live;
        env.interactionDemo = demo;
        env.services.alarm = alarm->alarm;
        return env;
    }
    // Reads the store in memory, not the file; an instance without settings reads as an empty map.
    WidgetSettings stored() const { return store->layout().find(id)->settings.value_or(WidgetSettings()); }
    QString text() const { return engine->liveFrame(now).timeText; }
    // Works in whole milliseconds: 61.5 becomes 61500, and anything finer is cut off.
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
    // Keeps the milliseconds as a fraction, the same unit in which `endsAt` is stored.
    double nowSeconds() const { return double(now.toMSecsSinceEpoch()) / 1000; }
    WidgetCommand command(WidgetCommand::Action a, std::optional<int> minutes = {}) const
    {
        // Addressed to the fixture's own instance; tests change `kind` or `targets` to make a
        // command that must be ignored.
        return {QStringLiteral("timer"), a, minutes, {id}};
    }
};

} // namespace

TEST_F(TimerFixture, StartPauseAndResumeWriteTheRunState)
{
    open();
    EXPECT_EQ(text(), QStringLiteral("5:00"));
    EXPECT_FALSE(engine->running());
    EXPECT_FALSE(engine->canReset());

    engine->toggle();
    EXPECT_EQ(stored().value(QStringLiteral("minutes")), QStringLiteral("5"));
    // The end is stored as a point in time, not as seconds left: now plus 5 × 60 for the default
    // five minutes.
    EXPECT_DOUBLE_EQ(stored().value(QStringLiteral("endsAt")).toDouble(), nowSeconds() + 300);
    EXPECT_FALSE(stored().contains(QStringLiteral("paused")));

    advance(61.5);
    engine->toggle();
    // 300 - 61.5 leaves 238.5 s. The stored value keeps the half second, while the display rounds
    // up to 239 s, 3:59. Pausing also removes `endsAt`, so the two keys do not stand side by side.
    EXPECT_EQ(stored().value(QStringLiteral("paused")), QStringLiteral("238.5"));
    EXPECT_FALSE(stored().contains(QStringLiteral("endsAt")));
    EXPECT_EQ(text(), QStringLiteral("3:59"));
    // A part-used countdown keeps its duration until reset.
    EXPECT_TRUE(engine->stepperDisabled());
    engine->adjustMinutes(1);
    EXPECT_EQ(engine->selectedMinutes(), 5);

    engine->reset();
    // A reset writes the whole duration back as a paused time instead of removing the key, and a
    // timer with its whole duration left has nothing more to reset.
    EXPECT_EQ(stored().value(QStringLiteral("paused")), QStringLiteral("300.0"));
    EXPECT_FALSE(engine->canReset());
}

TEST_F(TimerFixture, RestoreReadsTheStoredStateSafely)
{
    // Ninety seconds ahead of the fixture's clock, in the engine's own text form, hence 1:30 and
    // running in the first case.
    const QString ahead = TimerEngine::doubleText(nowSeconds() + 90);
    const struct {
        QString key, value;
        QString shown;
        bool running, finished;
    } cases[] = {
        {QStringLiteral("endsAt"), ahead, QStringLiteral("1:30"), true, false},
        {QStringLiteral("endsAt"), QStringLiteral("1000.0"), QStringLiteral("0:00"), false, true},
        {QStringLiteral("endsAt"), QStringLiteral("-5"), QStringLiteral("0:00"), false, true},
        {QStringLiteral("endsAt"), QStringLiteral("90000000000.0"), QStringLiteral("999:00"), true, false},
        {QStringLiteral("endsAt"), QStringLiteral("1e300"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("endsAt"), QStringLiteral("nan"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("endsAt"), QStringLiteral("inf"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("endsAt"), QStringLiteral("1e400"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("paused"), QStringLiteral("0.0"), QStringLiteral("0:00"), false, false},
        {QStringLiteral("paused"), QStringLiteral("7.0"), QStringLiteral("0:07"), false, false},
        {QStringLiteral("paused"), QStringLiteral("+300"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("paused"), QStringLiteral("-5"), QStringLiteral("0:00"), false, false},
        {QStringLiteral("paused"), QStringLiteral("1e400"), QStringLiteral("5:00"), false, false},
        {QStringLiteral("paused"), QStringLiteral("9999"), QStringLiteral("5:00"), false, false},
    };
    // An end in the past, negative ones included, reads as finished; one far ahead runs but shows
    // at most 999:00. Values such as 1e300, nan or 1e400 leave an idle timer at the default 5:00.
    // A paused 0.0 shows 0:00 without being finished, -5 is raised to zero, and 9999 shows no more
    // than the five-minute duration.
    for (const auto& c : cases) {
        // Names the case in a failure message, for example `endsAt=nan`.
        SCOPED_TRACE(qPrintable(c.key + QLatin1Char('=') + c.value));
        open({{c.key, c.value}});
        EXPECT_EQ(text(), c.shown);
        EXPECT_EQ(engine->running(), c.running);
        EXPECT_EQ(engine->finished(), c.finished);
        // An end that passed before the restore is shown, but it neither flashes nor rings. The
        // alarm is shared by all cases, so its list has to stay empty through the whole loop.
        EXPECT_FALSE(engine->doneFlashing());
        EXPECT_TRUE(alarm->player.played.isEmpty());
        if (c.finished) {
            EXPECT_TRUE(engine->canReset());
            EXPECT_FALSE(engine->stepperDisabled());
        }
    }
}

TEST_F(TimerFixture, AStartAfterASeenEndRestartsTheWholeDuration)
{
    // A stored zero is a run that ended earlier. Starting from it must not count down from
    // nothing, so toggle() takes the full five minutes again.
    open({{QStringLiteral("paused"), QStringLiteral("0.0")}});
    EXPECT_FALSE(engine->finished());
    engine->toggle();
    EXPECT_EQ(text(), QStringLiteral("5:00"));
    EXPECT_TRUE(engine->running());
}

TEST(TimerEngine, MinutesReadAsPlainIntegersClamped)
{
    // Whole numbers are clamped to 1…120, so 0 and -3 give 1 and 500 gives 120. Text that is no
    // number gives the default 5, and so does 9223372036854775808: it is one more than a qint64
    // holds, and is not treated as a large number to be clamped to 120.
    const struct {
        const char* text;
        qint64 minutes;
    } cases[] = {{"0", 1}, {"500", 120}, {"abc", 5}, {"", 5}, {" 5", 5}, {"9223372036854775808", 5},
                 {"25", 25}, {"-3", 1}, {"+7", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(TimerEngine::minutesFrom(WidgetSettings{{QStringLiteral("minutes"), QString::fromLatin1(c.text)}}),
                  c.minutes)
            << c.text;
    // No settings at all and settings without the key give the same default.
    EXPECT_EQ(TimerEngine::minutesFrom(std::nullopt), 5);
    EXPECT_EQ(TimerEngine::minutesFrom(WidgetSettings{}), 5);
}

TEST(TimerEngine, FormatPulseAndFlash)
{
    // Seconds are rounded up, so 299.2 shows 5:00 and 0.1 shows 0:01; a positive rest never reads
    // as 0:00. Minutes are not split into hours: 7200 s is 120:00. Infinity and NaN give 0:00,
    // while a finite but huge value stops at 999:00.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{299.2, "5:00"}, {0.1, "0:01"}, {0, "0:00"}, {7200, "120:00"}, {-4, "0:00"},
                 {NAN, "0:00"},   {INFINITY, "0:00"}, {1e300, "999:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimerEngine::format(c.seconds), QString::fromLatin1(c.text)) << c.seconds;

    // The pulse follows the fraction of the second: at 0.6 the cosine is about -0.81, which gives
    // about 0.90.
    EXPECT_NEAR(TimerEngine::pulse(7.4), 0.5 - 0.5 * std::cos(2 * M_PI * 0.6), 1e-9);
    EXPECT_NEAR(TimerEngine::pulse(7.4), 0.90, 0.01);
    // The same formula would give 1 at half a second, so this zero shows that there is no pulse
    // yet with 10.5 s left.
    EXPECT_EQ(TimerEngine::pulse(10.5), 0);
    EXPECT_EQ(TimerEngine::pulse(0), 0);

    // The flash cycle repeats every 0.8 s and peaks half-way.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(978307200, Qt::UTC);
    EXPECT_NEAR(TimerEngine::flashOscillator(t0), 0, 1e-9);
    EXPECT_NEAR(TimerEngine::flashOscillator(t0.addMSecs(400)), 1, 1e-9);
    EXPECT_NEAR(TimerEngine::flashOscillator(t0.addMSecs(800)), 0, 1e-9);

    // Whole numbers keep one decimal, and a time since the epoch keeps all its digits instead of
    // turning into an exponent. The stored keys are compared in this form throughout these tests.
    EXPECT_EQ(TimerEngine::doubleText(300), QStringLiteral("300.0"));
    EXPECT_EQ(TimerEngine::doubleText(238.5), QStringLiteral("238.5"));
    EXPECT_EQ(TimerEngine::doubleText(1767225600.25), QStringLiteral("1767225600.25"));
}

TEST_F(TimerFixture, CommandsReachOnlyThisTimer)
{
    open();
    engine->handle(command(WidgetCommand::Action::pause));
    EXPECT_FALSE(stored().contains(QStringLiteral("paused"))) << "a pause on an idle timer writes nothing";

    engine->handle(command(WidgetCommand::Action::start));
    EXPECT_TRUE(engine->running());
    const QString endsAt = stored().value(QStringLiteral("endsAt"));
    // Without this step a restart would write the same `endsAt`, and the check below could not
    // tell it from an ignored command.
    advance(10);
    engine->handle(command(WidgetCommand::Action::start));
    EXPECT_EQ(stored().value(QStringLiteral("endsAt")), endsAt) << "a start on a running timer changes nothing";

    // Unlike a bare start, a start with minutes replaces the run in progress.
    engine->handle(command(WidgetCommand::Action::start, 45));
    EXPECT_EQ(text(), QStringLiteral("45:00"));
    EXPECT_EQ(stored().value(QStringLiteral("minutes")), QStringLiteral("45"));

    // Minutes outside 1…999 are clamped whatever the sender did.
    engine->handle(command(WidgetCommand::Action::start, 5000));
    // The upper limit here is 999, not the 120 that applies when minutes are read from the
    // settings.
    EXPECT_EQ(text(), QStringLiteral("999:00"));
    engine->handle(command(WidgetCommand::Action::start, -2));
    EXPECT_EQ(text(), QStringLiteral("1:00"));

    // Three resets that must not get through: one for another kind, one for another instance, and
    // one with no targets, which does not mean all timers.
    const WidgetSettings before = stored();
    WidgetCommand other = command(WidgetCommand::Action::reset);
    other.kind = QStringLiteral("stopwatch");
    engine->handle(other);
    WidgetCommand elsewhere = command(WidgetCommand::Action::reset);
    elsewhere.targets = {QUuid::createUuid()};
    engine->handle(elsewhere);
    WidgetCommand nobody = command(WidgetCommand::Action::reset);
    nobody.targets.clear();
    engine->handle(nobody);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(engine->running());

    engine->handle(command(WidgetCommand::Action::pause));
    EXPECT_FALSE(engine->running());
    engine->handle(command(WidgetCommand::Action::reset));
    // One minute, the duration left by the clamped start with -2 above.
    EXPECT_EQ(stored().value(QStringLiteral("paused")), QStringLiteral("60.0"));
}

TEST_F(TimerFixture, CompletionStoresZeroFlashesAndRingsOnlyLive)
{
    // How the ringing ends: by a click, or by running out (its plays counted).
    const struct {
        // An unknown sound and length ring as a real alarm: `glass` is played nine times before it
        // runs out. The choice `none` and a surface that is not live stay silent but still flash,
        // and `once` plays a single time without entering the ringing state.
        const char* sound;
        const char* length;
        bool live;
        int plays; // at the end
        bool rings;
        bool click;
    } cases[] = {{"none", "once", true, 0, false, false},
                 {"glass", "once", true, 1, false, false},
                 {"glass", "untilStopped", true, 1, true, true},
                 {"glass", "untilStopped", false, 0, false, false},
                 {"bogus", "bogus", true, 9, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + " " + c.length + (c.live ? " live" : ""));
        // The old engine goes first, because its environment was made from the alarm and the store
        // that are replaced next.
        engine.reset();
        alarm = std::make_unique<test::FakeAlarm>();
        open({{QStringLiteral("minutes"), QStringLiteral("1")},
              {QStringLiteral("sound"), QString::fromLatin1(c.sound)},
              {QStringLiteral("alarm"), QString::fromLatin1(c.length)}},
             c.live);
        engine->toggle();
        // Half a second of the minute is left, so this tick must not finish the run; the next one
        // comes 0.2 s after the end.
        advance(59.5);
        engine->tick(now);
        EXPECT_TRUE(engine->running());
        advance(0.7); // the first tick at or after the end
        engine->tick(now);
        EXPECT_TRUE(engine->finished());
        EXPECT_EQ(stored().value(QStringLiteral("paused")), QStringLiteral("0.0"));
        EXPECT_FALSE(stored().contains(QStringLiteral("endsAt")));
        // The first sound comes with the finishing tick itself, before the fake alarm timer has
        // fired.
        EXPECT_EQ(alarm->player.played, c.plays ? QStringList{QStringLiteral("glass")} : QStringList());
        EXPECT_EQ(engine->alarmRinging(), c.rings);
        EXPECT_TRUE(engine->doneFlashing());
        advance(1);
        engine->tick(now);
        advance(1);
        engine->tick(now);
        EXPECT_TRUE(engine->doneFlashing());
        advance(1); // 3 s past the finish
        engine->tick(now);
        // A silent end stops flashing by now, whereas a ringing alarm keeps the flash going beyond
        // the three seconds.
        EXPECT_EQ(engine->doneFlashing(), c.rings);
        if (c.click) {
            engine->stopAlarm();
        } else {
            // A ringing that runs out ends the flash and tells the tile.
            int changes = 0;
            // Connected after the ticks, so the count holds just the changes made while the alarm
            // runs out.
            QObject::connect(engine.get(), &TimerEngine::changed, [&changes] { ++changes; });
            // Fires the alarm's timer until it reports nothing left to fire. In the nine-play case
            // this produces the remaining eight plays; where nothing rings, it adds none.
            while (alarm->timer->fire()) {
            }
            EXPECT_EQ(changes > 0, c.rings);
        }
        EXPECT_EQ(alarm->player.played.size(), c.plays);
        EXPECT_FALSE(engine->alarmRinging());
        EXPECT_FALSE(engine->doneFlashing());
    }
}

TEST_F(TimerFixture, EveryCommandStopsTheAlarm)
{
    open({{QStringLiteral("minutes"), QStringLiteral("1")}});
    for (const auto action : {WidgetCommand::Action::start, WidgetCommand::Action::pause,
                              WidgetCommand::Action::reset}) {
        // Starts a new one-minute run in each pass, whatever the previous command left behind, and
        // 61 s then takes it past its end.
        engine->setPreset(1);
        advance(61);
        engine->tick(now);
        ASSERT_TRUE(engine->alarmRinging());
        engine->handle(command(action));
        EXPECT_FALSE(engine->alarmRinging()) << WidgetCommand::rawValue(action).toStdString();
        // Nothing may stay scheduled either, or the sound would come back after the command.
        EXPECT_FALSE(alarm->timer->waiting());
    }
}

TEST_F(TimerFixture, ASaveKeepsWhatAnotherProcessWrote)
{
    open();
    // A second store on the same file plays the other process. It writes its label after the
    // fixture's store was loaded, so toggle() saves from a copy that has not been told of it.
    GridStore other(store->filePath());
    other.updateInstance(id, [](WidgetInstance& i) {
        i.settings = WidgetSettings{{QStringLiteral("label"), QStringLiteral("Tea")}};
    });
    engine->toggle();
    // Read through a third, newly opened store, so that the check sees the file and not what
    // either of the others has in memory.
    const WidgetSettings saved = GridStore(store->filePath()).layout().find(id)->settings.value_or(WidgetSettings());
    EXPECT_EQ(saved.value(QStringLiteral("label")), QStringLiteral("Tea"));
    EXPECT_TRUE(saved.contains(QStringLiteral("endsAt")));
}

TEST_F(TimerFixture, SteppersStopAtTheirLimitsAndWhileRunning)
{
    open({{QStringLiteral("minutes"), QStringLiteral("120")}});
    engine->adjustMinutes(1);
    EXPECT_EQ(engine->selectedMinutes(), 120);
    engine->adjustMinutes(-1);
    EXPECT_EQ(engine->selectedMinutes(), 119);
    // A step also sets the time left to the new duration: 119 × 60 s.
    EXPECT_EQ(stored().value(QStringLiteral("paused")), QStringLiteral("7140.0"));
    engine->toggle();
    EXPECT_TRUE(engine->stepperDisabled());
    engine->reset();
    // From 119 down to 1 takes 118 steps; the rest must have no effect.
    for (int i = 0; i < 200; ++i)
        engine->adjustMinutes(-1);
    EXPECT_EQ(engine->selectedMinutes(), 1);
}

TEST(TimerEngine, WithoutAnInstanceNothingIsStored)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // No environment is set, so the engine has no instance and no store: it still runs in memory,
    // and a command meant for some other id does not reach it.
    TimerEngine engine([t] { return t; });
    engine.restore();
    engine.toggle();
    EXPECT_TRUE(engine.running());
    engine.handle({QStringLiteral("timer"), WidgetCommand::Action::reset, std::nullopt, {QUuid::createUuid()}});
    EXPECT_TRUE(engine.running());
}

TEST_F(TimerFixture, DemoSeedsDriveTheRunWithoutTheViewState)
{
    open({{QStringLiteral("_elapsed"), QStringLiteral("60")}});
    // The last argument turns the demo on, and the time is then taken from the seeds: 300 - 60 s
    // leaves 4:00, standing still until `_run` is set.
    engine->setEnvironment(environment(*store->layout().find(id), true, true));
    EXPECT_EQ(text(), QStringLiteral("4:00"));
    EXPECT_FALSE(engine->running());
    EXPECT_TRUE(engine->canReset());

    // A copy; the seeds reach the engine through the environment alone and the stored instance
    // stays as it is.
    WidgetInstance seeded = *store->layout().find(id);
    seeded.settings->insert(QStringLiteral("_run"), QStringLiteral("1"));
    engine->setEnvironment(environment(seeded, true, true));
    advance(30);
    EXPECT_TRUE(engine->running());
    EXPECT_EQ(text(), QStringLiteral("3:30"));
    // The end of a demo run never flashes.
    advance(300);
    // With 210 s left, a further 300 s takes the demo well past its end.
    engine->tick(now);
    EXPECT_FALSE(engine->doneFlashing());

}
