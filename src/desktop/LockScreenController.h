#pragma once

#include "host/ViewEnvironment.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcLockScreen)

namespace qv {

class AppSettings;
class GridStore;
class ThemeStore;
class TickCoordinator;
struct WidgetInstance;

namespace platform {
class LockStateSource;
}

// Shows the widgets chosen for the lock screen over the locked screen: one
// click-through, full-screen window per display, lifted above the lock screen
// by the installed elevator. It shows nothing unless a fresh reading of the
// lock state says locked, and a watchdog takes the windows away once the
// session reads unlocked for six readings in a row. Without an elevator it
// only logs why it stays idle.
class LockScreenController : public QObject {
    Q_OBJECT
public:
    using Elevator = std::function<bool(const QList<QWidget*>& windows)>;
    using SpaceReleaser = std::function<void()>;

    static constexpr int watchdogIntervalMs = 250;
    static constexpr int unlockedReadingsToRemove = 6;
    static constexpr double uptimeCeiling = 43200; // seconds
    static constexpr double dim = 0.34;

    // Installed by the application before start; read at each use.
    static inline Elevator elevator;
    static inline SpaceReleaser spaceReleaser;

    static LockScreenController& shared();

    // Tests make their own with a fake source and clock (seconds).
    explicit LockScreenController(platform::LockStateSource* source = nullptr, std::function<double()> clock = {},
                                  QObject* parent = nullptr);
    ~LockScreenController() override;

    // Keeps the stores and listens to the source's signals; replaces an earlier start.
    void start(ThemeStore* theme, TickCoordinator* ticker, GridStore* grid, AppSettings* settings);
    // The application's objects the tiles over the lock screen use.
    void setTileServices(const TileServices& services) { m_services = services; }
    void stop();

    bool isShowing() const { return m_isShowing; }
    const QList<QWidget*>& windows() const { return m_windows; }
    bool watchdogRunning() const { return m_watchdog.isActive(); }
    int unlockedStreak() const { return m_unlockedStreak; }

    // The frame rate of the lock-screen motion: not a finite positive number
    // gives 0, above 60 gives 60.
    static double motionRate(double fps);
    // The instances that show over the lock screen: allowed by the policy and
    // with a lock position for `probe`.
    static QList<WidgetInstance> chosen(const QList<WidgetInstance>& arrangement, const QSizeF& probe,
                                        int* allowed = nullptr);

    // The handlers of the source's signals and the watchdog's tick.
    void screenLocked();
    void teardownIfReallyUnlocked(const QString& reason);
    void watchdogTick();

signals:
    void isShowingChanged(bool showing);

private:
    bool isScreenLocked();
    std::optional<QString> refusal();
    void present();
    void startWatchdog();
    void suspend();
    void resume();
    void teardown(const QString& reason);
    void setShowing(bool showing);

    QPointer<platform::LockStateSource> m_source;
    std::function<double()> m_clock;
    std::vector<QMetaObject::Connection> m_observers;
    QList<QWidget*> m_windows;
    QTimer m_watchdog;
    int m_unlockedStreak = 0;
    std::optional<bool> m_lastReading;
    std::optional<double> m_shownAt;
    bool m_isShowing = false;
    QPointer<ThemeStore> m_theme;
    QPointer<TickCoordinator> m_ticker;
    TileServices m_services;
    QPointer<GridStore> m_grid;
    QPointer<AppSettings> m_settings;
};

} // namespace qv
