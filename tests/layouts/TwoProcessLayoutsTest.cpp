#include "support/QtPrinters.h"
#include "support/PeerProcess.h"
#include "support/TestEnv.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "settings/AppRole.h"

#include <QDBusConnection>

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The peer process in a role.
class Peer : public test::PeerProcess {
public:
    explicit Peer(const QString& role) : PeerProcess(QStringLiteral(QV_LAYOUTS_PEER), {role}) {}
};

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    test::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

const QList<LayoutDisplay> displays = {{"A", "A", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};

// The notices travel on the session bus under the namespace of the data
// folder the process's bridge took when it was first used, so each test runs
// in a fresh process of its own. True in that child; in the parent, runs it.
bool inFreshProcess(const char* test)
{
    if (qEnvironmentVariableIsSet("QV_TWO_PROCESS_CHILD"))
        return true;
    QProcessEnvironment env;
    env.insert(QStringLiteral("QV_TWO_PROCESS_CHILD"), QStringLiteral("1"));
    const test::ChildRun run = test::runTestInChild(QStringLiteral("TwoProcessLayouts.") + test, env);
    EXPECT_TRUE(run.passed()) << run.output.constData();
    return false;
}

} // namespace

// Both processes on the session bus of the test run (dbus-run-session).
TEST(TwoProcessLayouts, ProfilesAndRulesReloadOnTheOthersNotice)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "needs a session bus";
    if (!inFreshProcess("ProfilesAndRulesReloadOnTheOthersNotice"))
        return;
    test::ScopedDataHome home;
    const AppRole oldRole = AppRoles::current();
    AppRoles::setCurrent(AppRole::Agent);
    {
        LayoutProfileStore profiles(std::nullopt, GridLayout{}, displays);
        SmartLayoutRuleStore rules;
        Peer peer("settings");
        ASSERT_TRUE(peer.waitFor("ready"));

        profiles.createProfile("From test", GridLayout{}, displays);
        EXPECT_TRUE(peer.waitFor("profiles 2"));
        rules.add(SmartLayoutRule::make(QUuid::createUuid(), "t", profiles.activeProfileID(), true,
                                        SmartLayoutRule::Trigger::power, 0, 0));
        EXPECT_TRUE(peer.waitFor("rules 1"));

        peer.send("create-profile");
        EXPECT_TRUE(test::waitUntil([&] { return profiles.profiles().size() == 3; }));
        EXPECT_EQ(profiles.profiles().last().name, "From peer");
        peer.send("add-rule");
        EXPECT_TRUE(test::waitUntil([&] { return rules.rules().size() == 2; }));
    }
    AppRoles::setCurrent(oldRole);
}

TEST(TwoProcessLayouts, TheSingleRoleNeitherPostsNorListens)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "needs a session bus";
    if (!inFreshProcess("TheSingleRoleNeitherPostsNorListens"))
        return;
    test::ScopedDataHome home;
    const AppRole oldRole = AppRoles::current();
    AppRoles::setCurrent(AppRole::Single);
    {
        LayoutProfileStore profiles(std::nullopt, GridLayout{}, displays);
        Peer peer("single");
        ASSERT_TRUE(peer.waitFor("ready"));
        profiles.createProfile("From test", GridLayout{}, displays);
        pause(300);
        peer.send("create-profile");
        // Its own profile makes two; having heard this process's, three.
        EXPECT_TRUE(peer.waitFor("profiles 2"));
        pause(500);
        EXPECT_EQ(peer.lines().count("profiles 2"), 1) << "the peer reloaded";
        EXPECT_FALSE(peer.lines().contains("profiles 3")) << "the peer reloaded";
        EXPECT_EQ(profiles.profiles().size(), 2) << "this process reloaded";
    }
    AppRoles::setCurrent(oldRole);
}
