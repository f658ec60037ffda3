#include "settings/AppRole.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"
#include "settings/ProcessBridge.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {
// The peer process, its output read line by line.
class Peer {
public:
    Peer(const QString& ns, const QString& grid, const QString& prefs)
    {
        m_process.setProgram(QStringLiteral(QV_SETTINGS_PEER));
        m_process.setArguments({ns, grid, prefs});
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
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }

private:
    QProcess m_process;
    QStringList m_lines;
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
