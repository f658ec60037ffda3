#include "settings/AppRole.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"
#include "settings/ProcessBridge.h"
#include "support/PeerProcess.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {
// The peer process with its notice namespace and files.
class Peer : public test::PeerProcess {
public:
    Peer(const QString& ns, const QString& grid, const QString& prefs)
        : PeerProcess(QStringLiteral(QV_SETTINGS_PEER), {ns, grid, prefs})
    {
    }
};

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    test::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}
} // namespace

// Both processes on the session bus of the test run (dbus-run-session).
TEST(TwoProcesses, FilesAndPreferencesStayInStep)
{
    test::ScopedDataHome home;
    const AppRole oldRole = AppRoles::current();
    AppRoles::setCurrent(AppRole::Agent);
    const QString ns = QStringLiteral("io.quorvane.test.p") + QUuid::createUuid().toString(QUuid::Id128);
    const QString grid = home.dataDir() + QStringLiteral("/grid.json");
    const QString prefsPath = home.configDir() + QStringLiteral("/quorvane/defaults.json");
    ASSERT_TRUE(JsonFile::writeAtomic(grid, nlohmann::ordered_json{{"writer", "start"}}));

    ProcessBridge bridge(ns);
    int reloads = 0;
    FileSync sync(grid, ProcessBridge::Channel::grid, true, [&] { ++reloads; }, bridge);
    ASSERT_TRUE(sync.isActive());

    Peer peer(ns, grid, prefsPath);
    ASSERT_TRUE(peer.waitFor(QStringLiteral("ready")));

    // This process writes: the peer reloads once, this one skips its own notice.
    settle(20); // a modification time the peer has not seen
    ASSERT_TRUE(JsonFile::writeAtomic(grid, nlohmann::ordered_json{{"writer", "test"}}));
    sync.didWrite();
    ASSERT_TRUE(peer.waitFor(QStringLiteral("grid-reload 1")));
    settle(300);
    EXPECT_EQ(reloads, 0);

    // The peer writes: this process reloads once, the peer skips its own.
    peer.send("write-grid");
    ASSERT_TRUE(test::waitUntil([&] { return reloads == 1; }));
    settle(300);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(peer.linesStartingWith(QStringLiteral("grid-reload")), QStringList{"grid-reload 1"});

    // A burst of preference changes here: one notice, one reload there, which
    // sees the burst's last values.
    Preferences prefs(prefsPath);
    PrefsSync prefsSync(&prefs, &bridge);
    prefsSync.start();
    for (int i = 0; i < 9; ++i)
        prefs.setValue(QStringLiteral("quorvane.burst"), i);
    prefs.setValue(QStringLiteral("quorvane.energyMode"), QStringLiteral("saver"));
    ASSERT_TRUE(peer.waitFor(QStringLiteral("prefs-reload 1 saver")));
    settle(400);
    EXPECT_EQ(peer.linesStartingWith(QStringLiteral("prefs-reload")).size(), 1);

    AppRoles::setCurrent(oldRole);
}
