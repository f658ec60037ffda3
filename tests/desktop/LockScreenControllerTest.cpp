/*
 * Drives the lock-screen controller with a fake lock source, a hand-set clock and replaceable
 * hooks for raising windows and releasing spaces, then checks its state and the exact log lines it
 * writes. The fixture fills the grid store, installs the hooks and starts the controller before a
 * test body runs. Tests then change the lock reading, emit a signal or call the watchdog tick,
 * emptying the captured log between steps. The reading and the signals are separate, so a test can
 * make them disagree.
 */
#include "desktop/LockScreenController.h"
#include "model/LockScreenLayout.h"
#include "desktop/LockScreenSurface.h"
#include "desktop/SharpHostingView.h"
#include "look/ThemeStore.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "platform/LockStateSource.h"
#include "settings/Preferences.h"
#include "settings/AppSettings.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

using namespace qv;

namespace {

// Setting `state` emits no signal; a test that wants the controller told must emit one itself.
class FakeLockSource : public platform::LockStateSource {
public:
    bool state = false;
    bool isScreenLocked() override { return state; }
};

// The lines the controller logs, in order.
class LogLines {
public:
    LogLines()
    {
        // The Qt handler is a plain function pointer and can't carry an object, so the live
        // instance is found through this static. That allows one LogLines at a time.
        s_current = this;
        m_previous = qInstallMessageHandler(&LogLines::handle);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines;
    // Empties the list as it returns it, so the next expectation sees only lines logged since this
    // call.
    QStringList take() { return std::exchange(lines, {}); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other categories are dropped here, not passed on to the previous handler.
        if (s_current && context.category && QByteArray(context.category) == "quorvane.lockscreen")
            s_current->lines.append(message);
    }
    static inline LogLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// A small widget with a stored lock position, given as fractions of the screen for its centre. No
// design size is stored with it.
WidgetInstance placed(const QString& kind, double ux, double uy)
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small);
    i.setSetting(LockScreenLayout::xKey, QString::number(ux));
    i.setSetting(LockScreenLayout::yKey, QString::number(uy));
    return i;
}

// Member order matters: `home` comes first because the preferences and the grid take their paths
// from it, and `controller` last so that it is destroyed before the objects it was given.
class Controller : public ::testing::Test {
protected:
    qv::test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/defaults.json")};
    AppSettings settings{prefs, {}};
    GridStore grid{home.dataDir() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    TickCoordinator ticker;
    FakeLockSource source;
    // Seconds, read by the controller through the clock lambda; it moves only when a test or
    // ticks() moves it.
    double now = 1000;
    int raises = 0;
    int releases = 0;
    bool raiseWorks = true;
    LogLines log;
    std::unique_ptr<LockScreenController> controller;

    void SetUp() override
    {
        GridLayout layout;
        layout.instances = {placed("weather", 0.2, 0.5), placed("battery", 0.8, 0.5)};
        grid.replaceLayout(layout);
        // The hooks are static and must be in place before start(), which logs whether an elevator
        // is installed.
        LockScreenController::elevator = [this](const QList<QWidget*>& windows) {
            ++raises;
            return raiseWorks && !windows.isEmpty();
        };
        LockScreenController::spaceReleaser = [this] { ++releases; };
        controller = std::make_unique<LockScreenController>(&source, [this] { return now; });
        controller->start(&theme, &ticker, &grid, &settings);
    }
    void TearDown() override
    {
        // The controller goes first, while its hooks still work. The hooks are then cleared
        // because they capture this fixture and would outlive it.
        controller.reset();
        LockScreenController::elevator = {};
        LockScreenController::spaceReleaser = {};
    }

    void lock()
    {
        // The reading has to change before the signal: the controller checks it on a lock and
        // refuses if the session still reads unlocked.
        source.state = true;
        emit source.locked();
    }
    void ticks(int n, bool locked)
    {
        source.state = locked;
        for (int i = 0; i < n; ++i) {
            // Time moves a quarter second before each tick, so n ticks add n / 4 seconds.
            now += 0.25;
            controller->watchdogTick();
        }
    }
    // Tells a surface that is hidden but kept from one on screen; isShowing() is true for both.
    bool anyWindowVisible() const
    {
        for (QWidget* w : controller->windows())
            if (w->isVisible())
                return true;
        return false;
    }
};

} // namespace

TEST_F(Controller, RefusesInOrderAndSaysWhy)
{
    EXPECT_EQ(log.take(), QStringList{"watching for lock (elevator installed: true)"});

    // Three reasons to refuse hold at once here, and one is lifted before each further call. Each
    // call logs only the first reason left, which fixes the order: setting, elevator, lock
    // reading.
    settings.setLockScreenEnabled(false);
    LockScreenController::elevator = {};
    source.state = false;
    controller->screenLocked();
    settings.setLockScreenEnabled(true);
    controller->screenLocked();
    LockScreenController::elevator = [](const QList<QWidget*>&) { return true; };
    controller->screenLocked(); // the session still reads unlocked
    EXPECT_EQ(log.take(), (QStringList{"screen locked", "lock surface skipped: switched off in settings",
                                       "screen locked", "lock surface skipped: no elevator installed",
                                       "screen locked", "lock surface skipped: session does not report the screen as locked"}));
    EXPECT_FALSE(controller->isShowing());

    // Stores not handed over, and an arrangement without lock positions.
    LockScreenController bare(&source, [this] { return now; });
    // `bare` was not started, so it has no settings to ask and gives the same answer as when
    // switched off.
    source.state = true;
    bare.screenLocked();
    EXPECT_EQ(log.take(), (QStringList{"screen locked", "lock surface skipped: switched off in settings"}));
    GridLayout none;
    // Neither widget has a lock position. Both count as placed, but clipboard is not a kind the
    // lock screen shows, hence 1 allowed.
    none.instances = {WidgetInstance(QUuid::createUuid(), "weather", WidgetSize::small),
                      WidgetInstance(QUuid::createUuid(), "clipboard", WidgetSize::small)};
    grid.replaceLayout(none);
    controller->screenLocked();
    EXPECT_EQ(log.take(), (QStringList{"screen locked",
                                       "lock surface skipped: no widget has a lock-screen position (2 placed, 1 allowed to show)"}));
}

TEST_F(Controller, ShowsOnLockAndRebuildsOnASecondLock)
{
    log.take();
    lock();
    ASSERT_TRUE(controller->isShowing());
    EXPECT_TRUE(controller->watchdogRunning());
    EXPECT_EQ(controller->windows().size(), QGuiApplication::screens().size());
    EXPECT_TRUE(anyWindowVisible());
    // The count of one display is part of the expected text, so this needs a platform with a
    // single screen.
    EXPECT_EQ(log.take(), (QStringList{"screen locked", "lock surface shown: 2 widgets on 1 display(s), at 0.000000 fps"}));

    lock();
    EXPECT_TRUE(controller->isShowing());
    EXPECT_EQ(log.take(), (QStringList{"screen locked", "lock surface removed (re-presenting)",
                                       "lock surface shown: 2 widgets on 1 display(s), at 0.000000 fps"}));
    // One raise for each presentation, the rebuild included.
    EXPECT_EQ(raises, 2);

    // A failed raise keeps nothing.
    raiseWorks = false;
    // The old surface is taken down before the new one is raised, so a failed raise leaves no
    // windows and no watchdog, not the earlier surface.
    lock();
    EXPECT_FALSE(controller->isShowing());
    EXPECT_TRUE(controller->windows().isEmpty());
    EXPECT_FALSE(controller->watchdogRunning());
    EXPECT_EQ(log.take(), (QStringList{"screen locked", "lock surface removed (re-presenting)",
                                       "lock surface not shown: could not raise the windows"}));
}

TEST_F(Controller, UnlockSignalsCountAsReadingsOnlyWhileUnlocked)
{
    lock();
    log.take();
    emit source.unlocked(); // still locked: ignored
    EXPECT_EQ(log.take(), QStringList{"ignored unlocked: the screen is still locked"});
    EXPECT_TRUE(anyWindowVisible());
    ticks(1, false);
    EXPECT_EQ(controller->unlockedStreak(), 1);
    source.state = true;
    // With the reading locked again, the sleep signal neither adds to the streak nor clears it.
    // Only a locked watchdog tick sets it back to 0.
    emit source.willSleep();
    EXPECT_EQ(controller->unlockedStreak(), 1); // the streak is kept
    log.take();

    // Unlocked: hidden at once, removed after six readings in all.
    ticks(1, true);
    source.state = false;
    emit source.unlocked();
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_TRUE(controller->isShowing());
    // The signal was reading 1, these four make 5 and the next tick makes 6, which removes the
    // surface. The log names the changed reading once, not on every tick.
    ticks(4, false);
    EXPECT_TRUE(controller->isShowing());
    ticks(1, false);
    EXPECT_FALSE(controller->isShowing());
    EXPECT_EQ(log.take(), (QStringList{"session reports locked", "deferred unlocked: 1 of 6 readings", "session reports unlocked",
                                       "lock surface removed (unlocked for 6 readings)"}));
    EXPECT_GE(releases, 1);
}

TEST_F(Controller, ALockedReadingBringsTheSurfaceBack)
{
    lock();
    ticks(1, true);
    ticks(1, false);
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_EQ(controller->unlockedStreak(), 1);
    ticks(1, true);
    EXPECT_TRUE(anyWindowVisible());
    EXPECT_EQ(controller->unlockedStreak(), 0);
    EXPECT_TRUE(controller->isShowing());
    QStringList expected = {"session reports locked", "session reports unlocked", "session reports locked"};
    QStringList got = log.take();
    // The log was not emptied after the start and the lock, so only its last three lines are
    // compared.
    EXPECT_EQ(got.mid(got.size() - 3), expected);

    // Sleep and a session switch while unlocked count like an unlock.
    source.state = false;
    emit source.willSleep();
    emit source.sessionResigned();
    EXPECT_EQ(log.take(), (QStringList{"deferred sleep: 1 of 6 readings", "deferred session switch: 2 of 6 readings"}));
}

TEST_F(Controller, EndsAtTheUptimeCeilingEvenWhileLocked)
{
    lock();
    log.take();
    // The clock starts at 1000 when the surface goes up, and the ceiling is 43200 s (12 hours)
    // after that. The third tick, at 43200.25 s, is the first one past it.
    now += 43199.5;
    ticks(2, true); // 43199.75 s and 43200 s: not past the ceiling
    EXPECT_TRUE(controller->isShowing());
    ticks(1, true);
    EXPECT_FALSE(controller->isShowing());
    EXPECT_EQ(log.take(), (QStringList{"session reports locked", "lock surface removed (uptime ceiling)"}));
}

TEST_F(Controller, LogsEveryChosenWidgetButDrawsAtMostTwentyFour)
{
    GridLayout many;
    for (int i = 0; i < 30; ++i)
        many.instances.append(placed("weather", 0.08 + (i % 6) * 0.12, 0.3 + (i / 6) * 0.12));
    grid.replaceLayout(many);
    log.take();
    lock();
    ASSERT_TRUE(controller->isShowing());
    // The line counts the widgets chosen for the lock screen, so it says 30 although the surface
    // holds no more than maxWidgets tiles.
    EXPECT_EQ(log.take().last(), "lock surface shown: 30 widgets on 1 display(s), at 0.000000 fps");
    auto* surface = controller->windows().first()->findChild<LockScreenSurface*>();
    ASSERT_TRUE(surface);
    EXPECT_LE(surface->tiles().size(), LockScreenSurface::maxWidgets);
}

TEST_F(Controller, HostsTheSurfaceAtTheArrangementsLargestScale)
{
    GridLayout layout = grid.layout();
    // The shown battery asks for 2 and the clipboard, which is not shown, for 2.5. The host takes
    // 2.5, so the scale comes from the whole arrangement, not just the widgets drawn.
    layout.instances[1].setSetting(QStringLiteral("tileScale"), QStringLiteral("2"));
    layout.instances.append(WidgetInstance(QUuid::createUuid(), "clipboard", WidgetSize::small)); // not chosen
    layout.instances.last().setSetting(QStringLiteral("tileScale"), QStringLiteral("2.5"));
    grid.replaceLayout(layout);
    lock();
    ASSERT_TRUE(controller->isShowing());
    auto* host = qobject_cast<SharpHostingView*>(controller->windows().first());
    ASSERT_TRUE(host);
    EXPECT_DOUBLE_EQ(host->magnification(), 2.5);
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(host->geometry(), QGuiApplication::primaryScreen()->geometry());
}

// Infinity counts as unusable and gives 0, like NaN and negative rates, while a finite 1e9 is cut
// to 60.
TEST_F(Controller, MotionRateIsBounded)
{
    struct Case {
        double in, out;
    } cases[] = {{-1, 0}, {std::nan(""), 0}, {INFINITY, 0}, {0, 0}, {15, 15}, {60, 60}, {61, 60}, {1e9, 60}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LockScreenController::motionRate(c.in), c.out) << c.in;
}

TEST_F(Controller, StopRemovesTheSurfaceAndTheSubscriptions)
{
    lock();
    log.take();
    controller->stop();
    EXPECT_FALSE(controller->isShowing());
    EXPECT_EQ(log.take(), QStringList{"lock surface removed (stopped)"});
    // A lock the controller hears logs "screen locked" before any check, so an empty log shows
    // that the signal no longer reaches it.
    lock();
    EXPECT_TRUE(log.take().isEmpty());
}
