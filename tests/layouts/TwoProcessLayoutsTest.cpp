#include "support/QtPrinters.h"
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

// The peer process, its output read line by line.
class Peer {
public:
    explicit Peer(const QString& role)
    {
        m_process.setProgram(QStringLiteral(QV_LAYOUTS_PEER));
        m_process.setArguments({role});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
    }
    ~Peer()
    {
        send("quit");
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    void send(const char* command)
    {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(1000);
    }
    bool waitFor(const QString& line, int ms = 5000)
    {
        return test::waitUntil([&] { return m_lines.contains(line); }, ms);
    }
    const QStringList& lines() const { return m_lines; }

private:
    QProcess m_process;
    QStringList m_lines;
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
