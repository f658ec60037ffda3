#include "LookTestEnv.h"

#include <QDBusConnection>
#include <QProcess>

using qv::test::LookTest;

using ThemeSync = LookTest;

namespace {

QByteArray readLine(QProcess& p, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!p.canReadLine()) {
        if (deadline.hasExpired() || !p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return {};
    }
    return p.readLine().trimmed();
}

} // namespace

// Two processes on the session bus (the tests run under dbus-run-session):
// the agent chooses, the settings process reloads.
TEST_F(ThemeSync, OtherProcessChoiceReloadsAndAnnouncesOnlyChanges)
{
    if (!QDBusConnection::sessionBus().isConnected())
        FAIL() << "no session bus";
    prefs().setValue(QStringLiteral("quorvane.glassStrength"), 0.3);
    prefs().sync();

    QProcess watcher;
    watcher.start(QStringLiteral(QV_LOOK_SYNC_PEER), {QStringLiteral("watch")});
    ASSERT_EQ(readLine(watcher, 10000), QByteArray("ready"));

    QProcess chooser;
    chooser.start(QStringLiteral(QV_LOOK_SYNC_PEER), {QStringLiteral("choose")});
    ASSERT_TRUE(chooser.waitForFinished(10000));
    EXPECT_EQ(chooser.readAllStandardOutput().trimmed(), QByteArray("selected ocean"));

    EXPECT_EQ(readLine(watcher, 10000), QByteArray("reloaded glassTint,current theme=ocean tint=light"));
    // Its own write is not taken for the other process's.
    EXPECT_EQ(readLine(watcher, 5000), QByteArray("own current"));
    ASSERT_TRUE(watcher.waitForFinished(5000));
    EXPECT_EQ(watcher.exitCode(), 0);
}
