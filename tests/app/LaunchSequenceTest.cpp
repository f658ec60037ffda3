/*
 * Runs the launch logic against fakes and checks the order of its steps and the choices it makes.
 * LaunchSequence::run calls a LaunchSteps subclass that turns each step into a recorded name, and
 * hands delayed work to a callback that stores it instead of waiting. shouldOpenWindow is checked
 * apart from that, over plain inputs, and LayoutStores through factories that note when they run.
 */
#include "app/LaunchSequence.h"
#include "app/LayoutStores.h"
#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridLayout.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Records each step by name.
class RecordingSteps : public LaunchSteps {
public:
    QStringList calls;
    // Answers for the two questions at the end of the class; asking them is not recorded, so calls
    // holds steps alone.
    bool openWindow = false;
    bool whatsNew = false;

// #name turns the method name into the recorded text, so the expected lists must spell a step
// exactly as its method.
#define QV_STEP(name) \
    void name() override { calls << QStringLiteral(#name); }
    QV_STEP(makeMainMenu)
    QV_STEP(startPrefsSync)
    QV_STEP(startMailbox)
    QV_STEP(observeNavigation)
    QV_STEP(applyDockPolicy)
    QV_STEP(configureNotices)
    QV_STEP(startLockScreen)
    QV_STEP(startUpdater)
    QV_STEP(startTopologyWatcher)
    QV_STEP(startPowerWatcher)
    QV_STEP(runBackupIfDue)
    QV_STEP(copyPowerState)
    QV_STEP(setTickInterval)
    QV_STEP(startSmartLayouts)
    QV_STEP(createDesktop)
    QV_STEP(createStatusBar)
    QV_STEP(handShortcutActions)
    QV_STEP(showDesktop)
    QV_STEP(startHotKey)
    QV_STEP(startShowDesktopWatcher)
    QV_STEP(openWindowAtLaunch)
    QV_STEP(launchedQuietly)
    QV_STEP(observeDockIconSetting)
#undef QV_STEP
    bool shouldOpenWindowAtLaunch() override { return openWindow; }
    bool whatsNewPending() override { return whatsNew; }
};

struct Scheduled {
    int ms;
    std::function<void()> later;
};

} // namespace

TEST(LaunchSequence, RunsTheStepsInOrderWithTheBackupLater)
{
    // Each tail is what follows the shared head. configOnly removes showDesktop, startHotKey and
    // startShowDesktopWatcher; openWindow or whatsNew, either one alone, puts openWindowAtLaunch
    // where launchedQuietly would be.
    const struct {
        const char* name;
        bool configOnly;
        bool openWindow;
        bool whatsNew;
        QStringList tail;
    } cases[] = {
        {"normal, quiet", false, false, false,
         {"showDesktop", "startHotKey", "startShowDesktopWatcher", "launchedQuietly", "observeDockIconSetting"}},
        {"window at launch", false, true, false,
         {"showDesktop", "startHotKey", "startShowDesktopWatcher", "openWindowAtLaunch", "observeDockIconSetting"}},
        {"what's new pending", false, false, true,
         {"showDesktop", "startHotKey", "startShowDesktopWatcher", "openWindowAtLaunch", "observeDockIconSetting"}},
        {"configuration only: no desktop, hot key or watcher", true, true, false,
         {"openWindowAtLaunch", "observeDockIconSetting"}},
    };
    // runBackupIfDue is not listed because it belongs to the delayed callback; a direct call
    // during run would make the comparison fail.
    const QStringList head = {"makeMainMenu", "startPrefsSync", "startMailbox", "observeNavigation", "applyDockPolicy",
                              "configureNotices", "startLockScreen", "startUpdater", "startTopologyWatcher",
                              "startPowerWatcher", "copyPowerState", "setTickInterval", "startSmartLayouts",
                              "createDesktop", "createStatusBar", "handShortcutActions"};
    for (const auto& c : cases) {
        RecordingSteps steps;
        steps.openWindow = c.openWindow;
        steps.whatsNew = c.whatsNew;
        std::vector<Scheduled> scheduled;
        LaunchSequence::run(steps, c.configOnly, [&](int ms, std::function<void()> later) {
            scheduled.push_back({ms, std::move(later)});
        });
        // Compared before later() runs, since that appends to the same list.
        EXPECT_EQ(steps.calls, head + c.tail) << c.name;
        // Stops the test when nothing was scheduled, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled.front().ms, 25000);
        scheduled.front().later();
        EXPECT_EQ(steps.calls.last(), QStringLiteral("runBackupIfDue"));
    }
}

TEST(LaunchSequence, DecidesWhetherTheWindowOpensAtLaunch)
{
    // A login item stays closed even with the setting on, unless this is the first launch after an
    // update. --new-user and --updated-user open the window with the setting off, as configOnly
    // does.
    const struct {
        const char* name;
        QStringList arguments;
        bool configOnly, loginItem, openAtLaunch, afterUpdate;
        bool expected;
        bool recordsVersion;
    } cases[] = {
        {"setting on", {}, false, false, true, false, true, true},
        {"setting off", {}, false, false, false, false, false, true},
        {"login item", {}, false, true, true, false, false, true},
        {"login item after an update", {}, false, true, true, true, true, true},
        {"configuration only", {}, true, true, false, false, true, true},
        {"new user", {"--new-user"}, false, true, false, false, true, false},
        {"updated user", {"--updated-user"}, false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        int recorded = 0;
        LaunchSequence::WindowInputs inputs;
        inputs.arguments = c.arguments;
        inputs.configOnly = c.configOnly;
        inputs.launchedAsLoginItem = c.loginItem;
        inputs.openWindowAtLaunch = c.openAtLaunch;
        inputs.firstLaunchAfterUpdate = [&] {
            ++recorded;
            return c.afterUpdate;
        };
        EXPECT_EQ(LaunchSequence::shouldOpenWindow(inputs), c.expected) << c.name;
        // The callback must run once even where its answer does not open the window: with the
        // setting off the result is false, yet recorded is 1. The two user flags skip it and leave
        // 0.
        EXPECT_EQ(recorded, c.recordsVersion ? 1 : 0) << c.name;
    }
}

TEST(LayoutStores, ProfilesAreMadeBeforeRulesAndOnce)
{
    test::ScopedDataHome home;
    QStringList made;
    // Each factory notes its name as it runs, so made shows both the order and any second call.
    LayoutStores stores(
        [&] {
            made << QStringLiteral("profiles");
            return std::make_unique<LayoutProfileStore>(home.path() + QStringLiteral("/profiles.json"), GridLayout{});
        },
        [&] {
            made << QStringLiteral("rules");
            return std::make_unique<SmartLayoutRuleStore>(home.path() + QStringLiteral("/rules.json"));
        });
    stores.prepareSmartLayouts();
    stores.prepareSmartLayouts();
    stores.rules();
    EXPECT_EQ(made, (QStringList{"profiles", "rules"}));
}
