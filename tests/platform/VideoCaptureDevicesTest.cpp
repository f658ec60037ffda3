#include "platform/AppScope.h"
#include "platform/PrivacySettings.h"
#include "platform/VideoCaptureDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

using namespace qv::platform;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A video4linux class folder and a device folder of its own.
struct V4LFixture {
    QTemporaryDir dir;
    QString sys() const { return dir.path() + QStringLiteral("/sys"); }
    QString dev() const { return dir.path() + QStringLiteral("/dev"); }
    QString proc() const { return dir.path() + QStringLiteral("/proc"); }

    void node(const QString& folder, const QByteArray& devName, const QByteArray& name, const QByteArray& index,
              const QByteArray& number = "81:0")
    {
        const QString f = sys() + QLatin1Char('/') + folder;
        write(f + QStringLiteral("/uevent"), "MAJOR=81\nMINOR=0\nDEVNAME=" + devName + "\n");
        write(f + QStringLiteral("/name"), name);
        if (!index.isEmpty())
            write(f + QStringLiteral("/index"), index);
        write(f + QStringLiteral("/dev"), number);
        if (!devName.contains('/'))
            write(dev() + QLatin1Char('/') + QString::fromUtf8(devName), {});
    }
};

} // namespace

// Capture nodes in number order; a metadata node is left out, an unreadable
// first node counts and an unreadable second one does not; a node name that
// could step out of the device folder is skipped. Each node is asked once
// while it stays the same device.
TEST(VideoCaptureDevices, ListsCaptureNodesAndAsksEachOnce)
{
    V4LFixture fx;
    fx.node(QStringLiteral("video10"), "video10", "USB Cam\n", "0");
    fx.node(QStringLiteral("video2"), "video2", "Integrated Camera: Integrated C\n", "0");
    fx.node(QStringLiteral("video3"), "video3", "Integrated Camera: metadata\n", "1");
    fx.node(QStringLiteral("video4"), "video4", "Locked\n", "0");
    fx.node(QStringLiteral("video5"), "video5", "Locked too\n", "1");
    fx.node(QStringLiteral("video6"), "../../etc/passwd", "Sneaky\n", "0");
    fx.node(QStringLiteral("video7"), "video7", "Weird index\n", "zero");
    QHash<QString, VideoCaptureDevices::Capability> answers{
        {fx.dev() + QStringLiteral("/video2"), VideoCaptureDevices::Capability::capture},
        {fx.dev() + QStringLiteral("/video3"), VideoCaptureDevices::Capability::other},
        {fx.dev() + QStringLiteral("/video4"), VideoCaptureDevices::Capability::unknown},
        {fx.dev() + QStringLiteral("/video5"), VideoCaptureDevices::Capability::unknown},
        {fx.dev() + QStringLiteral("/video7"), VideoCaptureDevices::Capability::unknown},
        {fx.dev() + QStringLiteral("/video10"), VideoCaptureDevices::Capability::capture},
    };
    QStringList asked;
    VideoCaptureDevices devices({fx.sys(), fx.dev(), fx.proc()}, [&](const QString& node) {
        asked << node;
        return answers.value(node, VideoCaptureDevices::Capability::other);
    });
    const auto cameras = devices.cameras();
    QStringList nodes, names;
    for (const auto& c : cameras) {
        nodes << QFileInfo(c.node).fileName();
        names << c.name;
        EXPECT_FALSE(c.running());
    }
    EXPECT_EQ(nodes, (QStringList{"video2", "video4", "video7", "video10"}));
    EXPECT_EQ(names.first(), QStringLiteral("Integrated Camera: Integrated C"));
    EXPECT_FALSE(asked.join(' ').contains(QStringLiteral("passwd")));

    // Known nodes are not asked again; unknown ones are, and a new device number too.
    const int first = devices.probes();
    devices.cameras();
    EXPECT_EQ(devices.probes(), first + 3); // video4, video5 and video7 were unknown
    write(fx.sys() + QStringLiteral("/video2/dev"), "81:9");
    devices.cameras();
    EXPECT_EQ(devices.probes(), first + 3 + 4);
}

// A regular file or a missing node is never taken for a camera by the real probe.
TEST(VideoCaptureDevices, TheRealProbeAsksOnlyCharacterDevices)
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("video0")), "not a device");
    EXPECT_EQ(VideoCaptureDevices::queryCapabilities(dir.filePath(QStringLiteral("video0"))), VideoCaptureDevices::Capability::other);
    EXPECT_EQ(VideoCaptureDevices::queryCapabilities(dir.filePath(QStringLiteral("missing"))),
              VideoCaptureDevices::Capability::unknown);
    // /dev/null is a character device but no camera.
    EXPECT_EQ(VideoCaptureDevices::queryCapabilities(QStringLiteral("/dev/null")), VideoCaptureDevices::Capability::other);
}

// The holders of a node from a /proc tree: numeric entries only, each once,
// a process without a readable fd folder skipped.
TEST(VideoCaptureDevices, FindsTheProcessesHoldingANode)
{
    V4LFixture fx;
    const QString node = fx.dev() + QStringLiteral("/video0");
    const auto link = [&](const QString& pid, const QString& fd, const QString& target) {
        QDir().mkpath(fx.proc() + QLatin1Char('/') + pid + QStringLiteral("/fd"));
        QFile::link(target, fx.proc() + QLatin1Char('/') + pid + QStringLiteral("/fd/") + fd);
    };
    link(QStringLiteral("40"), QStringLiteral("3"), node);
    link(QStringLiteral("40"), QStringLiteral("9"), node); // twice in one process: listed once
    link(QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("/dev/pts/1"));
    link(QStringLiteral("7"), QStringLiteral("5"), node);
    link(QStringLiteral("self"), QStringLiteral("5"), node);
    link(QStringLiteral("12"), QStringLiteral("5"), node + QStringLiteral("0")); // another node
    QDir().mkpath(fx.proc() + QStringLiteral("/99")); // gone: no fd folder
    const auto found = VideoCaptureDevices::holders(fx.proc(), {node});
    EXPECT_EQ(found.value(node), (QList<int>{7, 40}));
    EXPECT_TRUE(VideoCaptureDevices::holders(fx.proc() + QStringLiteral("/nothing"), {node}).isEmpty());

    write(fx.proc() + QStringLiteral("/40/cgroup"), "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.Cam-40.scope\n");
    write(fx.proc() + QStringLiteral("/40/comm"), "cam\n");
    const auto process = VideoCaptureDevices::describe(fx.proc(), 40);
    EXPECT_EQ(process.executable, QStringLiteral("cam"));
    EXPECT_EQ(AppScope::desktopID(process.cgroup), QStringLiteral("org.example.Cam"));
    EXPECT_TRUE(VideoCaptureDevices::describe(fx.proc(), 99).executable.isEmpty());
}

// A camera plugged in is a "video" node made in the device folder; other
// names there are quiet. A watched node tells of being opened and closed,
// and its removal ends its watch.
TEST(VideoDeviceWatcher, TellsOfCameraNodesComingOpenedAndGoing)
{
    using qv::test::waitUntil;
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("video1"));
    VideoDeviceWatcher watcher(dir.path());
    ASSERT_TRUE(watcher.isWatching());
    int told = 0;
    QObject::connect(&watcher, &VideoDeviceWatcher::changed, [&] {
        ++told;
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
    });
    write(dir.filePath(QStringLiteral("tty9")), {});
    EXPECT_FALSE(waitUntil([&] { return told > 0; }, 200)) << "another device's node";
    write(node, {});
    ASSERT_TRUE(waitUntil([&] { return told > 0; }, 3000));

    watcher.watchNodes({node});
    EXPECT_EQ(watcher.watchedNodes(), QStringList{node});
    told = 0;
    {
        QFile open(node);
        ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    }
    EXPECT_TRUE(waitUntil([&] { return told > 0; }, 3000));
    told = 0;
    ASSERT_TRUE(QFile::remove(node));
    EXPECT_TRUE(waitUntil([&] { return told > 0 && watcher.watchedNodes().isEmpty(); }, 3000));
}

TEST(AppScope, NamesTheDesktopEntryOfAnApplicationUnit)
{
    const struct {
        const char* cgroup;
        const char* id; // empty: none
    } cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Cheese-4711.scope", "org.gnome.Cheese"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal.slice/vte-spawn-1f2e.scope",
         "org.gnome.Terminal"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.example.App-12.scope", "org.example.App"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole@5e1a.service", "org.kde.konsole"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox\\x2desr-5678.scope", "firefox-esr"},
        {"0::/user.slice/user-1000.slice/session-2.scope", ""},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-..-1.scope", ""},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-a\\x2fb-1.scope", ""}, // "a/b"
        {"12:pids:/app-gnome-old.v1-3.scope\n0::/app-gnome-new.v2-3.scope", "new.v2"},
        {"garbage", ""},
    };
    for (const auto& c : cases) {
        const auto id = AppScope::desktopID(QString::fromUtf8(c.cgroup));
        if (*c.id)
            EXPECT_EQ(id, QString::fromUtf8(c.id)) << c.cgroup;
        else
            EXPECT_FALSE(id.has_value()) << c.cgroup;
    }
}

// Silenced (the tests run with QVX_SILENT=1), a sensor's settings page is
// never opened and nothing says it would be.
TEST(PrivacySettings, SilencedOpensNothing)
{
    ASSERT_EQ(qgetenv("QVX_SILENT"), QByteArray("1"));
    EXPECT_FALSE(qv::platform::PrivacySettings::available());
    EXPECT_FALSE(qv::platform::PrivacySettings::open(qv::platform::PrivacySettings::Page::camera));
}
