/*
 * Drives the widget windows over a locked screen from two inputs: signals of the lock source and a
 * polling timer. A lock signal leads through refusal() to present(), which builds one window per
 * screen, hands them to the elevator and starts the watchdog. Signals that hint at an unlock and
 * the watchdog's ticks raise the same counter, m_unlockedStreak. The first unlocked reading hides
 * the windows, a locked one resets the count and shows them again, and a long enough streak
 * deletes them. Removal goes through teardown(), which also leaves the state ready for the next
 * lock.
 */
#include "desktop/LockScreenController.h"

#include "model/LockScreenContext.h"
#include "model/LockScreenLayout.h"
#include "model/LockScreenPolicy.h"
#include "desktop/LockScreenSurface.h"
#include "desktop/SharpHostingView.h"
#include "model/GridStore.h"
#include "platform/LogindLockSource.h"
#include "settings/Preferences.h"
#include "settings/AppSettings.h"
#include "look/ThemeStore.h"
#include "time/TickCoordinator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

Q_LOGGING_CATEGORY(lcLockScreen, "quorvane.lockscreen")

namespace qv {

namespace {

// Seconds since the first call, taken from a monotonic timer, so setting the system clock cannot
// disturb the uptime check. Just differences between two readings mean anything.
double monotonicSeconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.nsecsElapsed() / 1e9;
}

bool mayShowOnLock(const WidgetInstance& instance)
{
    return LockScreenPolicy::shows(instance);
}

} // namespace

// Held through a pointer that is not deleted at exit, so the destructor, with its widget and timer
// work, does not run among the static destructors.
LockScreenController& LockScreenController::shared()
{
    static LockScreenController* controller = new LockScreenController(new platform::LogindLockSource);
    return *controller;
}

LockScreenController::LockScreenController(platform::LockStateSource* source, std::function<double()> clock,
                                           QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock ? std::move(clock) : std::function<double()>(&monotonicSeconds))
{
    // At 250 ms a tick and six readings, steady unlocked ticks remove the windows 1.25 seconds
    // after the first of them. A coarse timer is precise enough for that.
    m_watchdog.setInterval(watchdogIntervalMs);
    m_watchdog.setTimerType(Qt::CoarseTimer);
    connect(&m_watchdog, &QTimer::timeout, this, &LockScreenController::watchdogTick);
}

LockScreenController::~LockScreenController()
{
    stop();
}

// Shows nothing by itself: the windows wait for the next locked signal. Any store may be null
// here, because present() checks them again.
void LockScreenController::start(ThemeStore* theme, TickCoordinator* ticker, GridStore* grid, AppSettings* settings)
{
    // Drops the earlier connections first; otherwise a second start would run each handler twice
    // per signal and count unlocked readings double.
    stop();
    m_theme = theme;
    m_ticker = ticker;
    m_grid = grid;
    m_settings = settings;
    if (m_source) {
        using S = platform::LockStateSource;
        m_observers.push_back(connect(m_source, &S::locked, this, &LockScreenController::screenLocked));
        // Unlock, sleep and session switch are treated as hints. The handler asks the source
        // again, since a machine can go to sleep while its screen stays locked.
        m_observers.push_back(connect(m_source, &S::unlocked, this, [this] { teardownIfReallyUnlocked(QStringLiteral("unlocked")); }));
        m_observers.push_back(connect(m_source, &S::willSleep, this, [this] { teardownIfReallyUnlocked(QStringLiteral("sleep")); }));
        m_observers.push_back(
            connect(m_source, &S::sessionResigned, this, [this] { teardownIfReallyUnlocked(QStringLiteral("session switch")); }));
    }
    qCInfo(lcLockScreen).noquote() << QStringLiteral("watching for lock (elevator installed: %1)")
                                          .arg(elevator ? QStringLiteral("true") : QStringLiteral("false"));
}

void LockScreenController::stop()
{
    for (const auto& c : m_observers)
        disconnect(c);
    m_observers.clear();
    teardown(QStringLiteral("stopped"));
}

// NaN, infinity, 0 and -5 give 0, 24 stays 24 and 144 becomes 60. A result of 0 makes the surface
// pause its animations.
double LockScreenController::motionRate(double fps)
{
    if (!std::isfinite(fps) || fps <= 0)
        return 0;
    return std::min(fps, 60.0);
}

// Filters in two steps and keeps the arrangement's order. `allowed` counts the instances that pass
// the policy, even those without a position: with 10 placed, 4 allowed and 3 positioned it becomes
// 4 while 3 are returned. The log uses this to tell a policy that hides everything from a layout
// that has no room.
QList<WidgetInstance> LockScreenController::chosen(const QList<WidgetInstance>& arrangement, const QSizeF& probe,
                                                   int* allowed)
{
    const LockScreenContext context = LockScreenContext::current();
    QList<WidgetInstance> out;
    int mayShow = 0;
    for (const WidgetInstance& instance : arrangement) {
        if (!mayShowOnLock(instance))
            continue;
        ++mayShow;
        if (LockScreenLayout::position(instance, probe, context))
            out.append(instance);
    }
    if (allowed)
        *allowed = mayShow;
    return out;
}

// Asks the source at each call and keeps no copy. A missing or destroyed source reads as unlocked,
// so nothing is shown without one.
bool LockScreenController::isScreenLocked()
{
    return m_source && m_source->isScreenLocked();
}

// Gives the first reason not to show, or nullopt to go ahead. The lock state is read anew here, as
// the signal that led here may already be out of date.
std::optional<QString> LockScreenController::refusal()
{
    if (!m_settings || !m_settings->lockScreenEnabled())
        return QStringLiteral("switched off in settings");
    if (!elevator)
        return QStringLiteral("no elevator installed");
    if (!isScreenLocked())
        return QStringLiteral("session does not report the screen as locked");
    return std::nullopt;
}

void LockScreenController::screenLocked()
{
    qCInfo(lcLockScreen) << "screen locked";
    if (const auto reason = refusal()) {
        qCInfo(lcLockScreen).noquote() << QStringLiteral("lock surface skipped: %1").arg(*reason);
        return;
    }
    present();
}

void LockScreenController::present()
{
    // Clears the windows of an earlier lock, so a repeated lock signal cannot stack a second set
    // over the first. It also stops the watchdog and resets the uptime.
    teardown(QStringLiteral("re-presenting"));
    // The stores are held in QPointers, which turn null when their object is destroyed, so this
    // also covers a store that went away after start().
    if (!m_theme || !m_ticker || !m_grid || !m_settings) {
        qCCritical(lcLockScreen) << "lock surface skipped: stores missing";
        return;
    }
    const QList<WidgetInstance>& arrangement = m_grid->layout().instances;
    const QSizeF design = LockScreenSurface::designScreen();
    int allowed = 0;
    const QList<WidgetInstance> list = chosen(arrangement, design, &allowed);
    if (list.isEmpty()) {
        qCInfo(lcLockScreen).noquote()
            << QStringLiteral("lock surface skipped: no widget has a lock-screen position (%1 placed, %2 allowed to show)")
                   .arg(arrangement.size())
                   .arg(allowed);
        return;
    }
    const double fps = motionRate(m_settings->lockScreenMotionFPS());
    const LockScreenContext context = LockScreenContext::current();
    // Taken over the whole arrangement, including widgets that are not shown here.
    const double magnification = LockScreenSurface::magnification(arrangement);

    QList<QWidget*> built;
    for (QScreen* screen : QGuiApplication::screens()) {
        ViewEnvironment environment;
        environment.themeStore = m_theme;
        environment.tickerReference = m_ticker;
        environment.services = m_services;
        // The backdrop belongs to one screen, so the environment is built anew in the loop.
        // Because it is set, the surface does not cut glass backdrops from a picture of its own.
        environment.liquidBackdrop = LiquidBackdropSource::fullScreen(screen);
        environment.fetchesLiveData = true;
        environment.coreAnimationAtAnyPace = fps > 0;
        LockScreenSurface::Config config;
        config.showsSystemUI = false;
        config.showsSystemRegions = false;
        // The real lock screen has to show through between the tiles, so the surface paints no
        // background, and the window below is made translucent.
        config.showsBackdrop = false;
        config.dim = dim;
        config.fps = fps;
        config.design = design;
        auto* surface = new LockScreenSurface(list, config, environment, context);

        // The hosting view is the window: it renders scaled tiles sharply.
        auto* window = new SharpHostingView(surface);
        // Set before show(), because changing window flags hides a window that is already visible.
        // Clicks and keyboard focus stay with what lies beneath.
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                               | Qt::WindowDoesNotAcceptFocus | Qt::Tool);
        window->setAttribute(Qt::WA_TranslucentBackground);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setGeometry(screen->geometry());
        window->setMagnification(magnification);
        window->show();
        built.append(window);
    }

    // The elevator gets windows that are already shown. They move to m_windows only once it
    // reports success; until then this function alone knows them.
    if (!built.isEmpty() && elevator && elevator(built)) {
        m_windows = built;
        m_shownAt = m_clock();
        setShowing(true);
        startWatchdog();
        qCInfo(lcLockScreen).noquote() << QStringLiteral("lock surface shown: %1 widgets on %2 display(s), at %3 fps")
                                              .arg(list.size())
                                              .arg(built.size())
                                              .arg(QString::asprintf("%f", fps));
        return;
    }
    // After a failed lift these windows are in no member, so teardown() could not find them later
    // and they must be removed here.
    for (QWidget* window : built) {
        window->hide();
        window->deleteLater();
    }
    qCCritical(lcLockScreen) << "lock surface not shown: could not raise the windows";
}

void LockScreenController::startWatchdog()
{
    // Unlock signals may have raised the streak before these windows existed, and such old counts
    // must not shorten their life. Clearing the last reading makes the first tick log the state.
    m_unlockedStreak = 0;
    m_lastReading.reset();
    m_watchdog.start();
}

// Six unlocked ticks in a row hide the windows at the first and delete them at the sixth. If the
// fourth reads locked, the count returns to 0 and the windows come back. The state is logged when
// it changes, not four times a second.
void LockScreenController::watchdogTick()
{
    const bool locked = isScreenLocked();
    if (!m_lastReading || *m_lastReading != locked) {
        qCInfo(lcLockScreen).noquote()
            << QStringLiteral("session reports %1").arg(locked ? QStringLiteral("locked") : QStringLiteral("unlocked"));
        m_lastReading = locked;
    }
    if (locked) {
        m_unlockedStreak = 0;
        resume();
    } else {
        ++m_unlockedStreak;
        if (m_unlockedStreak == 1)
            suspend();
        if (m_unlockedStreak >= unlockedReadingsToRemove) {
            teardown(QStringLiteral("unlocked for %1 readings").arg(m_unlockedStreak));
            return;
        }
    }
    // Also applies while the screen is still locked: after 43200 seconds, twelve hours, the
    // windows go and stay away until another lock signal.
    if (m_shownAt && m_clock() - *m_shownAt > uptimeCeiling)
        teardown(QStringLiteral("uptime ceiling"));
}

// Hides at once but deletes only when the shared streak is full. A single unlock signal counts as
// 1, and five unlocked watchdog ticks then complete the six.
void LockScreenController::teardownIfReallyUnlocked(const QString& reason)
{
    if (isScreenLocked()) {
        qCInfo(lcLockScreen).noquote() << QStringLiteral("ignored %1: the screen is still locked").arg(reason);
        return;
    }
    suspend();
    ++m_unlockedStreak;
    if (m_unlockedStreak >= unlockedReadingsToRemove) {
        teardown(reason);
        return;
    }
    qCInfo(lcLockScreen).noquote()
        << QStringLiteral("deferred %1: %2 of %3 readings").arg(reason).arg(m_unlockedStreak).arg(unlockedReadingsToRemove);
}

// Hides without deleting, so resume() can bring the same windows back after a passing unlocked
// reading.
void LockScreenController::suspend()
{
    const bool anyVisible = std::any_of(m_windows.cbegin(), m_windows.cend(), [](QWidget* w) { return w->isVisible(); });
    if (!anyVisible)
        return;
    for (QWidget* w : std::as_const(m_windows))
        w->hide();
}

void LockScreenController::resume()
{
    if (m_windows.isEmpty())
        return;
    if (std::any_of(m_windows.cbegin(), m_windows.cend(), [](QWidget* w) { return w->isVisible(); }))
        return;
    // One more reading right before showing, so the widgets do not appear over a session that has
    // been unlocked in the meantime.
    if (!isScreenLocked())
        return;
    for (QWidget* w : std::as_const(m_windows))
        w->show();
}

// The common end of every path, also called when nothing is shown. The space releaser therefore
// runs without windows too and must cope with repeated calls.
void LockScreenController::teardown(const QString& reason)
{
    m_watchdog.stop();
    m_shownAt.reset();
    if (spaceReleaser)
        spaceReleaser();
    if (m_windows.isEmpty()) {
        setShowing(false);
        return;
    }
    for (QWidget* w : std::as_const(m_windows)) {
        w->hide();
        // Deletion waits for the event loop, as this can run inside a timer or signal handler.
        w->deleteLater();
    }
    // Emptied before the signal goes out, so a listener that asks for windows() finds none.
    m_windows.clear();
    setShowing(false);
    qCInfo(lcLockScreen).noquote() << QStringLiteral("lock surface removed (%1)").arg(reason);
}

// Emits on a real change only, after the member is updated, so isShowing() already agrees with the
// signal's argument.
void LockScreenController::setShowing(bool showing)
{
    if (m_isShowing == showing)
        return;
    m_isShowing = showing;
    emit isShowingChanged(showing);
}

} // namespace qv
