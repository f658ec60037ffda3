#include "support/QtPrinters.h"
#include "support/PeerProcess.h"
#include "support/TestEnv.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "settings/AppRole.h"
#include "settings/ProcessBridge.h"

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

// The notices travel on the session bus, under the namespace of the data
// folder that the process's bridge took when it was first used.
bool busReady()
{
    return QDBusConnection::sessionBus().isConnected()
        && ProcessBridge::shared().ns() == ProcessBridge::standardNamespace();
}

} // namespace

// Both processes on the session bus of the test run (dbus-run-session).
TEST(TwoProcessLayouts, ProfilesAndRulesReloadOnTheOthersNotice)
{
    test::ScopedDataHome home;
    if (!busReady())
        GTEST_SKIP() << "needs a session bus and a bridge made for this data folder (run alone, as ctest does)";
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
    test::ScopedDataHome home;
    if (!busReady())
        GTEST_SKIP() << "needs a session bus and a bridge made for this data folder (run alone, as ctest does)";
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
