/*
 * Drives a pomodoro timer through its engine, its settings panel and its tile, with time supplied
 * by the tests instead of waited for. Engine tests move a clock held in a shared fixture, call
 * tick, and then compare the engine's state with what a second store reads back from the same grid
 * file. Tile tests pin a process-wide snapshot clock instead, so they put it back through scope
 * guards. Restoring, pausing and skipping are checked for what they must leave untouched as well
 * as for what they change.
 */
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetCommand.h"
#include "parts/TileTheme.h"
#include "services/personal/FocusCompanionProgress.h"
#include "time/Cadence.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "support/FakeSound.h"
#include "support/ReliefPixels.h"
#include "support/TestEnv.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/pomodoro/PomodoroEngine.h"
#include "widgets/pomodoro/PomodoroSettingsView.h"
#include "widgets/pomodoro/PomodoroView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScopeGuard>
#include <QTimeZone>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Bundles one wide pomodoro tile in a temporary grid file with a manual clock and recorders for
// chimes and focus rewards. Member order matters: path needs home, store needs path, and chimes is
// a reference into sound. Engines hold callbacks that capture this fixture, so they must be
// destroyed before it.
struct PomodoroFixture {
    test::ScopedDataHome home;
    QString path = home.path() + QStringLiteral("/grid.json");
    GridStore store{path};
    QUuid id;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    test::ScopedUnsilenced unsilenced;
    test::FakeAlarm sound;
    QStringList& chimes = sound.player.played;
    QList<QDateTime> rewards;
    NoticeHub notices;

    // The id returned here ties the rest together: engine() and stored() look the tile up by it
    // and dereference the result unchecked, so any store passed to them must contain this tile.
    explicit PomodoroFixture(const WidgetSettings& settings = {})
    {
        id = store.addFree(QStringLiteral("pomodoro"), WidgetSize::wide, settings)->id;
    }
    // The store is a parameter so that a test can open a second GridStore on the same file and
    // imitate a relaunch, while the clock, sound and rewards stay shared between both engines.
    std::unique_ptr<PomodoroEngine> engine(GridStore& on)
    {
        ViewEnvironment env;
        env.widgetInstance = *on.layout().find(id);
        env.gridStore = &on;
        env.isLiveSurface = true;
        env.services.alarm = sound.alarm;
        env.services.notices = &notices;
        // The clock callback reads now at call time, so advance() is seen by engines that already
        // exist. Moving it fires nothing by itself; a test still has to call tick().
        auto e = std::make_unique<PomodoroEngine>(env, [this] { return now; });
        // Must be set before restore(), because restoring a phase whose end has already passed
        // reports the reward during that very call.
        e->setFocusReward([this](const QUuid& widget, const QDateTime& end) {
            EXPECT_EQ(widget, id);
            rewards << end;
        });
        e->restore();
        return e;
    }
    // Opens the file afresh on each call, so expectations cover what was really saved and not what
    // the store in use holds in memory.
    WidgetSettings stored() const { return GridStore(path).layout().find(id)->settings.value_or(WidgetSettings{}); }
    // Fractions of a second survive down to the millisecond: 1500.5 becomes 1500500 ms.
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
};

} // namespace

TEST(PomodoroPlan, ReadsWholeNumbersClampedElseTheDefault)
{
    // Out-of-range whole numbers are clamped, so 500 gives 120 and -3 gives 1, while text that
    // isn't a plain whole number gives the default. A leading plus is accepted but a leading space
    // is not. 9223372036854775808 is one more than a qint64 holds, so it counts as unreadable and
    // yields 25, not the upper limit of 120.
    const struct {
        const char* key;
        const char* value;
        qint64 expected;
    } cases[] = {{"work", "0", 1},       {"work", "500", 120}, {"work", "+30", 30}, {"work", "1.5", 25},
                 {"work", " 5", 25},     {"work", "+", 25},    {"work", "", 25},    {"work", "abc", 25},
                 {"work", "9223372036854775808", 25},          {"rounds", "1", 2},  {"rounds", "12", 8},
                 {"short", "-3", 1}};
    for (const auto& c : cases) {
        const PomodoroPlan plan(WidgetSettings{{QString::fromLatin1(c.key), QString::fromLatin1(c.value)}});
        // Every key other than work and rounds is read as the short break, so a row for a new key
        // needs its own branch here.
        const qint64 got = QString::fromLatin1(c.key) == QLatin1String("work")     ? plan.workMinutes
                           : QString::fromLatin1(c.key) == QLatin1String("rounds") ? plan.roundsBeforeLongBreak
                                                                                   : plan.shortBreakMinutes;
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.value;
    }
    // Seconds round up, so 59.2 shows as a full minute and 0:00 can't appear while 0.3 s is left.
    // Minutes don't roll over into hours, and NaN falls back to zero.
    EXPECT_EQ(PomodoroEngine::timeText(59.2), QStringLiteral("1:00"));
    EXPECT_EQ(PomodoroEngine::timeText(0.3), QStringLiteral("0:01"));
    EXPECT_EQ(PomodoroEngine::timeText(7200), QStringLiteral("120:00"));
    EXPECT_EQ(PomodoroEngine::timeText(std::nan("")), QStringLiteral("0:00"));
    // A finished set of four shows all its dots instead of dropping to none; only the fifth round
    // starts again at one.
    const int dots[][2] = {{0, 0}, {3, 3}, {4, 4}, {5, 1}};
    for (const auto& d : dots)
        EXPECT_EQ(PomodoroView::filledDots(d[0], 4), d[1]) << d[0];
}

TEST(PomodoroEngine, FourRoundsGiveThreeShortBreaksThenALongOneWithAChimeEach)
{
    PomodoroFixture f({{QStringLiteral("sound"), QStringLiteral("ping")}});
    auto e = f.engine(f.store);
    e->toggle();
    QList<PomodoroPhase> breaks;
    for (int round = 0; round < 4; ++round) {
        // The duration is read before tick(), since the tick switches the phase. Landing exactly
        // on the end is enough to finish it.
        f.advance(e->plan().duration(e->phase()));
        e->tick(f.now); // work ran out: the break starts on its own
        breaks << e->phase();
        EXPECT_TRUE(e->running());
        f.advance(e->plan().duration(e->phase()));
        e->tick(f.now);
        EXPECT_EQ(e->phase(), PomodoroPhase::work);
    }
    EXPECT_EQ(breaks, (QList<PomodoroPhase>{PomodoroPhase::shortBreak, PomodoroPhase::shortBreak,
                                            PomodoroPhase::shortBreak, PomodoroPhase::longBreak}));
    EXPECT_EQ(e->completed(), 4);
    // Four focus phases and four breaks each end with a chime, which makes eight, whereas only the
    // focus phases earn a reward.
    EXPECT_EQ(f.chimes.size(), 8);
    EXPECT_EQ(f.chimes.first(), QStringLiteral("ping"));
    EXPECT_EQ(f.rewards.size(), 4); // one per focus phase that ran out, none per break
    EXPECT_EQ(f.stored().value(QStringLiteral("pomoDone")), QStringLiteral("4"));
    // The loop ends with a fifth work phase already running, so an end time must be stored.
    EXPECT_TRUE(f.stored().contains(QStringLiteral("pomoEnds")));
}

TEST(PomodoroEngine, SkipCountsSilentlyAndAutoOffLeavesTheNextPhaseReady)
{
    PomodoroFixture f({{QStringLiteral("auto"), QStringLiteral("off")}});
    auto e = f.engine(f.store);
    e->advance(true); // skip work
    EXPECT_EQ(e->phase(), PomodoroPhase::shortBreak);
    EXPECT_EQ(e->completed(), 1);
    EXPECT_FALSE(e->running());
    e->advance(true); // skip the break: count unchanged
    EXPECT_EQ(e->phase(), PomodoroPhase::work);
    EXPECT_EQ(e->completed(), 1);
    EXPECT_TRUE(f.chimes.isEmpty());
    EXPECT_TRUE(f.rewards.isEmpty());

    e->toggle();
    // Taken before the clock moves. The tick below comes half a second late, and the reward must
    // still carry this time.
    const QDateTime focusEnd = f.now.addSecs(25 * 60);
    f.advance(25 * 60 + 0.5);
    e->tick(f.now);
    EXPECT_EQ(e->phase(), PomodoroPhase::shortBreak);
    EXPECT_FALSE(e->running());
    EXPECT_EQ(f.chimes.size(), 1);
    EXPECT_EQ(f.rewards, QList<QDateTime>{focusEnd}); // the phase's end, not the moment it was seen
    EXPECT_FALSE(f.stored().contains(QStringLiteral("pomoEnds")));

    // Pause and resume from the time left.
    e->toggle();
    // The short break lasts 300 s, so pausing after 60 s stores 240.0 and drops the end time. The
    // 1000 s that pass while paused must not be deducted.
    f.advance(60);
    e->toggle();
    EXPECT_EQ(f.stored().value(QStringLiteral("pomoLeft")), QStringLiteral("240.0"));
    EXPECT_FALSE(f.stored().contains(QStringLiteral("pomoEnds")));
    f.advance(1000);
    e->toggle();
    EXPECT_DOUBLE_EQ(e->remaining(f.now), 240.0);
}

TEST(PomodoroEngine, RestoreRunsOnOrCountsAPastEndWithoutWriting)
{
    PomodoroFixture f;
    {
        // The inner scope destroys the first engine, so the next one can know about the run only
        // from the file.
        auto e = f.engine(f.store);
        e->toggle();
    }
    f.advance(60);
    GridStore relaunched(f.path);
    auto running = f.engine(relaunched);
    EXPECT_TRUE(running->running());
    EXPECT_DOUBLE_EQ(running->remaining(f.now), 24 * 60.0);

    // Now 31 minutes after the start of a 25-minute phase, so the stored end has passed. Restoring
    // counts the round and moves to the break, but leaves it stopped and plays no chime, although
    // a live tick would start it under the same settings.
    f.advance(30 * 60);
    // Captured before the restore, so the comparison at the end catches any write that restore()
    // makes.
    const WidgetSettings before = f.stored();
    GridStore later(f.path);
    auto ended = f.engine(later);
    EXPECT_FALSE(ended->running());
    EXPECT_EQ(ended->phase(), PomodoroPhase::shortBreak);
    EXPECT_EQ(ended->completed(), 1);
    EXPECT_TRUE(f.chimes.isEmpty());
    EXPECT_EQ(f.rewards.size(), 1);
    EXPECT_EQ(f.stored(), before);
}

TEST(PomodoroEngine, RestoreReadsBadRunStateAsNothing)
{
    const struct {
        const char* name;
        WidgetSettings settings;
        PomodoroPhase phase;
        qint64 done;
        std::optional<double> left;
        // Numeric but extreme values differ from unreadable ones: 9999 s is capped to the 300 s of
        // a short break and -4 becomes 0, while nan and inf leave no stored time at all. An end of
        // 1e308 parses as a double but must not start a run. The largest qint64 is kept as a
        // count, which sets up the overflow check below.
        bool running;
    } cases[] = {
        {"left capped", {{"pomoPhase", "shortBreak"}, {"pomoLeft", "9999"}}, PomodoroPhase::shortBreak, 0, 300, false},
        {"left negative", {{"pomoLeft", "-4"}}, PomodoroPhase::work, 0, 0, false},
        {"letters", {{"pomoPhase", "nap"}, {"pomoDone", "x"}, {"pomoEnds", "soon"}, {"pomoLeft", "nan"}},
         PomodoroPhase::work, 0, std::nullopt, false},
        {"huge", {{"pomoDone", "9223372036854775807"}, {"pomoEnds", "1e308"}, {"pomoLeft", "inf"}},
         PomodoroPhase::work, std::numeric_limits<qint64>::max(), std::nullopt, false},
        {"negative count", {{"pomoDone", "-2"}}, PomodoroPhase::work, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        WidgetInstance instance(QUuid::createUuid(), QStringLiteral("pomodoro"), WidgetSize::wide);
        instance.settings = c.settings;
        // No store, alarm or notice hub is set, so this also shows that restore() and advance()
        // work without them.
        ViewEnvironment env;
        env.widgetInstance = instance;
        PomodoroEngine e(env, [] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); });
        e.restore();
        EXPECT_EQ(e.phase(), c.phase) << c.name;
        EXPECT_EQ(e.completed(), c.done) << c.name;
        EXPECT_EQ(e.storedLeft(), c.left) << c.name;
        EXPECT_EQ(e.running(), c.running) << c.name;
        e.advance(true); // saturates instead of wrapping
        // At least, not exactly one more: skipping a break leaves the count alone and the largest
        // count can't grow. A wrapped count would be negative and fail.
        EXPECT_GE(e.completed(), c.done) << c.name;
    }
}

TEST(PomodoroEngine, CommandsReachTargetedInstancesOnly)
{
    PomodoroFixture f;
    auto e = f.engine(f.store);
    const auto send = [&](WidgetCommand::Action a, const QString& kind, const QUuid& target) {
        WidgetCommand c;
        c.kind = kind;
        c.action = a;
        c.targets = {target};
        f.notices.post(Notices::widgetCommand, {}, QVariant::fromValue(c));
    };
    // First the wrong kind with the right target, then the right kind with a foreign target;
    // either mismatch alone must keep the timer stopped. State is read straight after posting, so
    // the test relies on the command being handled before post() returns.
    send(WidgetCommand::Action::start, QStringLiteral("stopwatch"), f.id);
    send(WidgetCommand::Action::start, QStringLiteral("pomodoro"), QUuid::createUuid());
    EXPECT_FALSE(e->running());
    send(WidgetCommand::Action::start, QStringLiteral("pomodoro"), f.id);
    EXPECT_TRUE(e->running());
    send(WidgetCommand::Action::pause, QStringLiteral("pomodoro"), f.id);
    EXPECT_FALSE(e->running());
    // The pause just before leaves a remaining time behind, which gives reset something to remove.
    send(WidgetCommand::Action::reset, QStringLiteral("pomodoro"), f.id);
    EXPECT_FALSE(f.stored().contains(QStringLiteral("pomoLeft")));
}

TEST(PomodoroSettingsView, SteppersStepFromTheShownValueAndSelectorsStoreTheirValue)
{
    PomodoroFixture f({{QStringLiteral("long"), QStringLiteral("200")}});
    PomodoroSettingsView view(instanceBinding(f.store, f.id));
    view.resize(420, view.sizeHint().height());
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    view.grab().save(pictures.filePath(QStringLiteral("pomodoro-settings.png")));
    // No work length is stored, so the step starts from the default of 25.
    view.plus(QStringLiteral("work"))->click();
    EXPECT_EQ(f.stored().value(QStringLiteral("work")), QStringLiteral("26"));
    EXPECT_EQ(view.value(QStringLiteral("long"))->text(), QStringLiteral("120 min"));
    EXPECT_FALSE(view.plus(QStringLiteral("long"))->isEnabled());
    // The stored 200 is shown as 120, and stepping down must give 119. Stepping from the raw value
    // would give 199, and the button would seem to do nothing.
    view.minus(QStringLiteral("long"))->click();
    EXPECT_EQ(f.stored().value(QStringLiteral("long")), QStringLiteral("119"));
    view.selector(QStringLiteral("auto"))->button(QStringLiteral("off"))->click();
    EXPECT_EQ(f.stored().value(QStringLiteral("auto")), QStringLiteral("off"));
    // Editing settings must not write any run state.
    EXPECT_FALSE(f.stored().contains(QStringLiteral("pomoPhase")));
}

TEST(PomodoroView, TheRingSweepsToActionsButTakesClockTicksAndHeldMotionAtOnce)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setPinned(at);
    // The snapshot clock is global, so the guard resets it on every way out of the test; the
    // system source also captures a local variable and must not outlive it.
    const auto restoreClock = qScopeGuard([] {
        SnapshotClock::setPinned(std::nullopt);
        SnapshotClock::setSystemSource({});
    });
    Cadence cadence;
    TickCoordinator ticker(cadence); // the host's clock
    const auto environment = [&](bool reduceMotion) {
        ViewEnvironment env;
        env.tickerReference = &ticker;
        WidgetInstance instance(QUuid::createUuid(), QStringLiteral("pomodoro"), WidgetSize::wide);
        // 750 s left of a 1500 s work phase puts the ring at one half.
        instance.settings = WidgetSettings{{QStringLiteral("pomoLeft"), QStringLiteral("750.0")}};
        env.widgetInstance = instance;
        env.reduceMotion = reduceMotion;
        return env;
    };
    double t = 0;
    PomodoroView view(WidgetSize::wide, environment(false));
    // Animation time is separate from the snapshot clock: the ring's sweep follows t, and the
    // phase follows the pinned time.
    view.motion().setClockForTesting([&] { return t; });
    view.show();
    view.grab();
    EXPECT_DOUBLE_EQ(view.shownFraction(), 0.5); // the first value shows at once
    view.engine().reset();
    // Painted while t is still 0, so the sweep from 0.5 to 0 is timed from there and is halfway,
    // at 0.25, after 0.45 s.
    view.grab();
    t = 0.45;
    EXPECT_NEAR(view.shownFraction(), 0.25, 1e-9); // linear, 0.9 s
    EXPECT_TRUE(view.motion().isMoving());
    t = 0.9;
    EXPECT_DOUBLE_EQ(view.shownFraction(), 0);

    // A running phase moves with the clock without a sweep on every tick.
    view.engine().toggle();
    // 150 s of 1500 s is 0.1. As t stays at 0.9, a sweep would still show about 0 here, so
    // reaching 0.1 proves that the ring jumped.
    SnapshotClock::setSystemSource([&] { return at.addSecs(150); });
    ticker.fire();
    view.grab();
    EXPECT_NEAR(view.shownFraction(), 0.1, 1e-9);
    EXPECT_FALSE(view.motion().isMoving());

    // With reduced motion the reset lands on 0 at the next paint, with no animation time needing
    // to pass.
    PomodoroView still(WidgetSize::wide, environment(true));
    still.grab();
    still.engine().reset();
    still.grab();
    EXPECT_DOUBLE_EQ(still.shownFraction(), 0);
}

// The large tile's reset and skip faces (0.44 of 27.36 points) are lit 3D
// symbols; the wide tile's smaller ones stay flat.
TEST(PomodoroView, TheLargeTilesOutlinedButtonsAreLit3DSymbols)
{
    for (const WidgetSize size : {WidgetSize::large, WidgetSize::wide}) {
        SCOPED_TRACE(int(size));
        ViewEnvironment env;
        env.widgetInstance = WidgetInstance(QUuid::createUuid(), QStringLiteral("pomodoro"), size);
        PomodoroView view(size, env);
        const QImage image = test::paintFourfold(view.size(), [&](QPainter& p) { view.render(&p); });
        // Resolved from the tile's own environment, so the relief is measured against the colour
        // of that theme.
        const QColor secondary = TileTheme::resolve(env).textSecondary.toQColor();
        for (const char* name : {"reset", "skip"}) {
            const QWidget* area = view.findChild<QWidget*>(QString::fromLatin1(name));
            // Stops the test here, because the next line dereferences the pointer.
            ASSERT_TRUE(area) << name;
            const int lit = test::reliefPixels(image, area->geometry(), secondary);
            if (size == WidgetSize::large)
                EXPECT_GT(lit, 10) << name;
            else
                EXPECT_EQ(lit, 0) << name;
        }
    }
}

TEST(PomodoroView, ADemoFollowsItsSeedsAndOnlyLiveTilesCountFocus)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setPinned(at);
    const auto unpin = qScopeGuard([] { SnapshotClock::setPinned(std::nullopt); });
    ViewEnvironment demo;
    demo.interactionDemo = true;
    demo.showsDemoContent = true;
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("pomodoro"), WidgetSize::large);
    // The underscored seeds win over the ordinary run state: pomoPhase says work, yet the demo
    // shows the long break.
    instance.settings = WidgetSettings{{QStringLiteral("_phase"), QStringLiteral("longBreak")},
                                       {QStringLiteral("_done"), QStringLiteral("4")},
                                       {QStringLiteral("pomoPhase"), QStringLiteral("work")}};
    demo.widgetInstance = instance;
    PomodoroView view(WidgetSize::large, demo);
    view.grab();
    EXPECT_EQ(view.engine().phase(), PomodoroPhase::longBreak);
    EXPECT_EQ(view.engine().completed(), 4);
    EXPECT_FALSE(view.engine().running());
    EXPECT_EQ(view.shownTime(), QStringLiteral("15:00"));
    // The run is timed from when "_run" appears.
    demo.widgetInstance->settings->insert(QStringLiteral("_run"), QStringLiteral("1"));
    view.setEnvironment(demo);
    SnapshotClock::setPinned(at.addSecs(60));
    view.engine().tick(at.addSecs(60));
    view.grab();
    EXPECT_TRUE(view.engine().running());
    EXPECT_EQ(view.shownTime(), QStringLiteral("14:00"));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("play"))->accessibleName(), QStringLiteral("Pause"));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("skip"))->accessibleName(), QStringLiteral("Skip phase"));

    // A live tile reports a focus phase that ran out; a preview does not.
    QTemporaryDir progressDir;
    FocusCompanionProgress progress(progressDir.filePath(QStringLiteral("companion-progress.json")));
    // Both passes share one progress file, and the preview goes first so that its expected count
    // of 0 is not disturbed by the live tile's entry.
    for (const bool live : {false, true}) {
        ViewEnvironment env;
        env.fetchesLiveData = live;
        env.services.focusProgress = &progress;
        env.widgetInstance = WidgetInstance(QUuid::createUuid(), QStringLiteral("pomodoro"), WidgetSize::wide);
        env.widgetInstance->settings = WidgetSettings{};
        PomodoroView tile(WidgetSize::wide, env);
        tile.engine().toggle();
        // A whole day passes in one tick, yet only one phase ends: the tile stands in the short
        // break and a single focus phase is counted.
        tile.engine().tick(at.addSecs(24 * 3600));
        EXPECT_EQ(tile.engine().phase(), PomodoroPhase::shortBreak);
        EXPECT_EQ(progress.history().lastEndByWidget.contains(env.widgetInstance->id), live);
        EXPECT_EQ(progress.history().count, live ? 1 : 0);
    }
    // Read through a new object, so the count must have reached the file.
    EXPECT_EQ(FocusCompanionProgress(progress.file()).history().count, 1);
}
