// The running program follows a custom widget another process saved: this
// test saves through the store and tells the custom channel, as the settings
// process does; the program (started here on this session bus, offscreen, and
// stopped by its pid) re-reads custom-widgets.json and its tile fetches the
// changed widget's new source at once.
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "settings/AppRole.h"
#include "settings/FileSync.h"
#include "settings/ProcessBridge.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace qv {
namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct ScopedEnv {
    QByteArray name, old;
    bool had;
    ScopedEnv(const char* n, const QString& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

} // namespace

TEST(CustomCrossProcess, TheRunningProgramFollowsAWidgetSavedByAnotherProcess)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "a session bus is needed (dbus-run-session)";
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString file = data + QStringLiteral("/custom-widgets.json");

    auto server = std::make_unique<test::LocalHttpServer>();
    ASSERT_TRUE(server->startOnOwnThread());
    server->serve(QStringLiteral("/a.json"), R"({"height": 1.8})");
    server->serve(QStringLiteral("/b.json"), R"({"height": 2.4})");
    const QString origin = server->origin().toString();

    const QString id = QStringLiteral("6A1F3C2E-9B7D-4E55-8A21-3C4D5E6F7A8B");
    writeFile(file, QStringLiteral(R"({"schema": 6, "widgets": [{"schema": 6, "id": "%1", "name": "Tide", "sizes": ["large"],
        "source": {"url": "%2/a.json"}, "rows": [{"elements": [{"type": "text", "text": "{data:height}"}]}]}]})")
                        .arg(id, origin)
                        .toUtf8());
    writeFile(data + QStringLiteral("/grid.json"),
              QStringLiteral(R"({"instances": [{"id": "11111111-2222-4333-8444-555555555555", "kind": "custom.%1", "size": "large",
                  "order": 0, "page": 0, "col": 0, "row": 0}], "pageCount": 1, "savedAt": 819161849.112})")
                  .arg(id)
                  .toUtf8());
    // The user allowed this widget to ask the test's server on this computer.
    writeFile(dir.filePath(QStringLiteral("config/quorvane/defaults.json")),
              QStringLiteral(R"({"quorvane.openWindowAtLaunch": false, "custom.networkSources.chosen": ["%1|127.0.0.1:%2"]})")
                  .arg(id)
                  .arg(server->origin().port())
                  .toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess agent;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QVX_APP_SUPPORT_DIR"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    agent.setProcessEnvironment(env);
    agent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    agent.start(QStringLiteral(QUORVANE_BINARY), {QStringLiteral("--agent")});
    ASSERT_TRUE(agent.waitForStarted(10000));
    const qint64 pid = agent.processId();
    struct Stop {
        QProcess& p;
        qint64 pid;
        ~Stop()
        {
            ::kill(pid_t(pid), SIGTERM);
            if (!p.waitForFinished(5000)) {
                ::kill(pid_t(pid), SIGKILL);
                p.waitForFinished(2000);
            }
        }
    } stop{agent, pid};

    // The tile is on the desktop: its source was asked.
    ASSERT_TRUE(test::waitUntil([&] { return server->count(QStringLiteral("/a.json")) >= 1; }, 30000))
        << "the running program never fetched the tile's source";

    // The other process: the settings role, on the running program's channel.
    const AppRole role = AppRoles::current();
    AppRoles::setCurrent(AppRole::Settings);
    {
        const ScopedEnv folder("QVX_APP_SUPPORT_DIR", data);
        ProcessBridge bridge(ProcessBridge::standardNamespace());
        CustomWidgetStore::Options options;
        options.filePath = file;
        CustomWidgetStore store(options);
        FileSync sync(file, ProcessBridge::Channel::custom, true, {}, bridge);
        ASSERT_TRUE(sync.isActive());
        auto changed = store.definition(*CustomWidgetDefinition::uuidFromText(id));
        ASSERT_TRUE(changed);
        changed->source->url = origin + QStringLiteral("/b.json");
        ASSERT_EQ(store.update(*changed), CustomWidgetStore::SaveResult::saved);
        sync.didWrite();
        // The tile follows the re-read widget: its new source is asked at once.
        EXPECT_TRUE(test::waitUntil([&] { return server->count(QStringLiteral("/b.json")) >= 1; }, 15000))
            << "the running program did not follow the saved widget";
    }
    AppRoles::setCurrent(role);
    EXPECT_EQ(agent.state(), QProcess::Running);
}

} // namespace qv
