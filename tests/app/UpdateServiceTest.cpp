/*
 * Runs the update service against a fake driver and checks its state, last check date and the
 * waiting version it keeps in preferences. Each service takes an environment whose preferences,
 * clock and forwarding counter live in the fixture. Tests then start it with a driver and fire the
 * callbacks the driver was given, much as a real updater would. Settling and callback effects need
 * the event loop, so a test spins it before looking at them.
 */
#include "services/updates/UpdateDriver.h"
#include "services/updates/UpdateService.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Keeps the callbacks so a test can fire them by hand, and counts checks instead of making any.
class FakeDriver : public UpdateDriver {
public:
    // Borrowed from the test, because the service owns the driver and the count must stay readable
    // after the move.
    int* checks;
    Callbacks callbacks;
    std::optional<QDateTime> last;
    explicit FakeDriver(int* counter) : checks(counter) {}
    void start(Callbacks c) override { callbacks = std::move(c); }
    void check() override { ++*checks; }
    std::optional<QDateTime> lastCheckDate() const override { return last; }
};

// Pumps events rather than sleeping, since timers and queued calls arrive only while events are
// processed.
void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Must outlive every service built from it: the environment points at prefs and its lambdas
// capture this. home comes before prefs because the preferences path is built from it.
struct Fixture {
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/defaults.json")};
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    int forwarded = 0;

    UpdateService::Environment env(AppRole role, const QString& version = QStringLiteral("2.9.0"))
    {
        UpdateService::Environment e;
        e.preferences = &prefs;
        e.role = role;
        e.currentVersion = version;
        e.now = [this] { return clock; };
        e.forwardCheck = [this] { ++forwarded; };
        return e;
    }
};

} // namespace

TEST(UpdateService, WithoutADriverNothingRuns)
{
    Fixture f;
    f.prefs.setValue(QStringLiteral("quorvane.autoUpdateChecks"), true);
    UpdateService service(f.env(AppRole::Single));
    // The constructor alone removes the stored key; start has not run yet.
    EXPECT_FALSE(f.prefs.contains(QStringLiteral("quorvane.autoUpdateChecks")));
    service.start(nullptr);
    service.checkForUpdates();
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(service.state(), UpdateService::State::idle);
    EXPECT_EQ(f.forwarded, 0);
}

TEST(UpdateService, ACheckSettlesAfterItsDelayAndASecondIsIgnored)
{
    Fixture f;
    int checks = 0;
    UpdateService service(f.env(AppRole::Single));
    service.start(std::make_unique<FakeDriver>(&checks));
    service.start(std::make_unique<FakeDriver>(&checks)); // once per process
    ASSERT_TRUE(service.isRunning());
    service.checkForUpdates();
    // Arrives while the first check is still in progress, so the counter stays at 1.
    service.checkForUpdates();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(service.state(), UpdateService::State::checking);
    // The extra 200 ms allows for a timer that fires late.
    spin(UpdateService::settleMs + 200);
    EXPECT_EQ(service.state(), UpdateService::State::idle);
    EXPECT_EQ(service.lastChecked(), f.clock); // the driver knew no date
}

TEST(UpdateService, AFoundVersionLeftToUsIsAvailableUntilAttended)
{
    Fixture f;
    int checks = 0;
    auto owned = std::make_unique<FakeDriver>(&checks);
    // Taken before the move below, which leaves owned empty.
    FakeDriver* driver = owned.get();
    UpdateService service(f.env(AppRole::Single));
    service.start(std::move(owned));
    driver->callbacks.found(QStringLiteral("2.10.0"), false);
    spin(50);
    EXPECT_EQ(service.availableVersion(), QStringLiteral("2.10.0"));
    EXPECT_EQ(service.pendingVersion(), QStringLiteral("2.10.0"));
    driver->callbacks.attended();
    // Attending ends the available state but keeps the stored version.
    spin(50);
    EXPECT_EQ(service.state(), UpdateService::State::idle);
    EXPECT_EQ(f.prefs.stringValue(UpdateService::pendingKey()), QStringLiteral("2.10.0")); // still waits
    driver->callbacks.found(QStringLiteral("2.11.0"), true); // the driver shows it itself
    spin(50);
    EXPECT_EQ(service.state(), UpdateService::State::idle);
    EXPECT_EQ(service.pendingVersion(), QStringLiteral("2.11.0"));
}

TEST(UpdateService, OnlyNewerVersionsWait)
{
    Fixture f;
    UpdateService service(f.env(AppRole::Single, QStringLiteral("2.9.0")));
    for (const char* version : {"", "2.9.0", "2.8.9", "1.99"}) {
        service.notePending(QString::fromUtf8(version));
        EXPECT_FALSE(service.pendingVersion()) << version;
    }
    // Parts compare as numbers: as text, "10" would sort before "9".
    EXPECT_GT(UpdateService::compareVersions(QStringLiteral("2.10.0"), QStringLiteral("2.9.0")), 0);
    EXPECT_GT(UpdateService::compareVersions(QStringLiteral("2.3.21"), QStringLiteral("2.3.5")), 0);
}

TEST(UpdateService, AWaitingVersionTheRunningOneReachedIsRemoved)
{
    Fixture f;
    f.prefs.setValue(UpdateService::pendingKey(), QStringLiteral("2.26.0"));
    // Equal counts as reached, so construction deletes the key.
    UpdateService caughtUp(f.env(AppRole::Single, QStringLiteral("2.26.0")));
    EXPECT_FALSE(caughtUp.pendingVersion());
    EXPECT_FALSE(f.prefs.contains(UpdateService::pendingKey()));
    f.prefs.setValue(UpdateService::pendingKey(), 7); // the wrong type is no version
    UpdateService wrong(f.env(AppRole::Single, QStringLiteral("2.26.0")));
    EXPECT_FALSE(wrong.pendingVersion());
}

TEST(UpdateService, TheSettingsProcessForwardsOneCheckAndLearnsTheWaitingVersion)
{
    Fixture f;
    // A second object on the same file plays the other process, with its own loaded values.
    Preferences settingsPrefs(f.prefs.filePath());
    UpdateService::Environment settingsEnv = f.env(AppRole::Settings);
    settingsEnv.preferences = &settingsPrefs;
    UpdateService settings(settingsEnv);
    settings.checkForUpdates();
    EXPECT_EQ(f.forwarded, 1);
    EXPECT_EQ(settings.state(), UpdateService::State::idle);

    UpdateService agent(f.env(AppRole::Agent));
    agent.notePending(QStringLiteral("3.0.0"));
    // Order matters: the agent's side syncs first, then the settings side, and only then can
    // reloadPending find 3.0.0.
    f.prefs.sync();
    settingsPrefs.sync(); // what the preference sync does on the other side
    settings.reloadPending();
    EXPECT_EQ(settings.pendingVersion(), QStringLiteral("3.0.0"));
}
