#include "platform/DefaultAudioOutput.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv::platform;
using Device = DefaultAudioOutput::Device;

namespace {

// A private sound server with two null sinks, "qvspeakers" the default and
// "qvtest" described as "QV-Test", reached through PULSE_SERVER.
struct SoundServer : ::testing::Test {
    QTemporaryDir dir;
    QProcess server;
    QByteArray savedServer = qgetenv("PULSE_SERVER");

    QString socket() const { return dir.filePath("native"); }
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
            GTEST_SKIP() << "pulseaudio is not installed";
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
        startServer();
    }
    void TearDown() override
    {
        stopServer();
        qputenv("PULSE_SERVER", savedServer);
    }
    void startServer()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_RUNTIME_DIR", dir.path());
        server.setProcessEnvironment(env);
        server.start("pulseaudio",
                     {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
                      "-L", "module-null-sink sink_name=qvspeakers",
                      "-L", "module-null-sink sink_name=qvtest sink_properties=device.description=QV-Test"});
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(qv::test::waitUntil([&] { return QFileInfo::exists(socket()); }, 10000));
    }
    void stopServer()
    {
        server.kill();
        server.waitForFinished();
        QFile::remove(socket());
    }
    void pactl(const QStringList& arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", "unix:" + socket());
        p.setProcessEnvironment(env);
        p.start("pactl", arguments);
        ASSERT_TRUE(p.waitForFinished());
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

} // namespace

TEST_F(SoundServer, FollowsTheDefaultOutputAndASoundServerThatComesAndGoes)
{
    DefaultAudioOutput output;
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current() == Device{"qvspeakers", "Null Output"}; }, 10000))
        << (output.current() ? output.current()->name.toStdString() : "none");

    pactl({"set-default-sink", "qvtest"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current() == Device{"qvtest", "QV-Test"}; }, 10000));

    stopServer();
    EXPECT_TRUE(qv::test::waitUntil([&] { return !output.current(); }, 10000));
    startServer();
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current().has_value(); }, 10000));
}
