/*
 * Fills a temporary applications folder with desktop entries and checks which candidate is picked,
 * then starts it for real. The started program creates a marker file, which shows that it ran and
 * which argument it got.
 */
#include "platform/SystemMonitor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {
void writeMonitorEntry(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(SystemMonitor, TheFirstInstalledCandidateStartsWithoutAShell)
{
    QTemporaryDir apps, work;
    const DesktopEntries entries({apps.path()});
    EXPECT_FALSE(SystemMonitor::installed(entries));
    EXPECT_FALSE(SystemMonitor::open(entries)); // none installed: nothing happens

    // The first candidate is missing its program, so the later one counts.
    writeMonitorEntry(apps.path() + "/gnome-system-monitor.desktop",
                      "[Desktop Entry]\nType=Application\nTryExec=/no/such/monitor\nExec=/no/such/monitor\n");
    // The name holds a space and a semicolon, so the marker turns up under exactly this path only
    // if the quoted Exec argument reaches touch in one piece.
    const QString marker = work.path() + "/ran; echo shell";
    writeMonitorEntry(apps.path() + "/xfce4-taskmanager.desktop",
                      "[Desktop Entry]\nType=Application\nExec=touch \"" + marker.toUtf8() + "\"\n");
    const auto entry = SystemMonitor::installed(entries);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "xfce4-taskmanager");

    ASSERT_TRUE(SystemMonitor::open(entries));
    // The program is a process of its own and may finish after open() has returned, hence the
    // polling every 20 ms.
    QDeadlineTimer deadline(5000);
    while (!QFileInfo::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    // One argument with the semicolon kept: no shell read the line.
    EXPECT_TRUE(QFileInfo::exists(marker));
}
