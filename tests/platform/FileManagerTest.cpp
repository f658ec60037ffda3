/*
 * Starts a private session bus and calls showItem twice on it, first with nobody owning the file
 * manager name, then with a fake owner registered. The open callback records folders and the fake
 * records items, so the test can tell which way was taken. The results are awaited with the event
 * loop running, since they need not be there when showItem returns.
 */
#include "platform/FileManager.h"
#include "support/TestEnv.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <csignal>

using namespace qv;

namespace {

// A file manager on the bus: records the items it was asked to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    QStringList shown;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        shown += message.arguments().value(0).toStringList();
        // A virtual object has to answer by itself; Qt sends no reply for it.
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// A bus of this test alone, ended by its process id.
struct FileManagerBus {
    QProcess daemon;
    QString address;
    // The address stays empty when the daemon is missing, does not start or prints nothing in
    // time. With --nofork the daemon remains this child process, so its process id stays valid for
    // the destructor.
    FileManagerBus()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return;
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (daemon.waitForStarted(5000) && test::waitUntil([this] { return daemon.canReadLine(); }, 10000))
            address = QString::fromUtf8(daemon.readLine().trimmed());
    }
    ~FileManagerBus()
    {
        // A daemon that never started has process id 0, and kill with 0 would signal this test's
        // whole process group.
        if (daemon.processId() > 0)
            ::kill(pid_t(daemon.processId()), SIGTERM);
        daemon.waitForFinished(5000);
    }
};

} // namespace

TEST(FileManager, AFileManagerOnTheBusShowsTheItemElseTheFolderOpens)
{
    FileManagerBus bus;
    if (bus.address.isEmpty())
        FAIL() << "dbus-daemon is needed";
    QDBusConnection app = QDBusConnection::connectToBus(bus.address, "file-manager-app");
    ASSERT_TRUE(app.isConnected());
    QStringList opened;
    const auto open = [&opened](const QString& folder) {
        opened << folder;
        return true;
    };
    // Nobody owns the name yet: the folder opens.
    platform::FileManager::showItem("/tmp/share/Quorvane Desktop.png", app, open);
    ASSERT_TRUE(test::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"/tmp/share"});

    QDBusConnection files = QDBusConnection::connectToBus(bus.address, "file-manager-files");
    FakeFileManager manager;
    // The object comes before the name, so the manager can answer as soon as it can be found.
    ASSERT_TRUE(files.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    ASSERT_TRUE(files.registerService("org.freedesktop.FileManager1"));
    platform::FileManager::showItem("/tmp/share/Quorvane Desktop.png", app, open);
    ASSERT_TRUE(test::waitUntil([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown, QStringList{"file:///tmp/share/Quorvane Desktop.png"});
    // Lets a folder opening that is still queued show up before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.size(), 1);
    // Named connections outlive the test: a later one of the same name would get this dead bus.
    QDBusConnection::disconnectFromBus("file-manager-app");
    QDBusConnection::disconnectFromBus("file-manager-files");
}
