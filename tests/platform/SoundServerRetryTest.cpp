#include "platform/SoundServerRetry.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::SoundServerRetry;

namespace {

// Sets (or, for nullptr, unsets) environment variables for one test.
class Environment {
public:
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            value ? qputenv(name, value) : qunsetenv(name);
        }
    }
    ~Environment()
    {
        for (const Saved& s : m_saved)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

} // namespace

TEST(SoundServerRetry, FindsTheSocketWhereLibpulseLooks)
{
    struct Case {
        const char* server;
        const char* runtime;
        const char* xdg;
        QString socket;
    };
    const Case cases[] = {
        {"unix:/run/a/native", nullptr, "/run/x", QStringLiteral("/run/a/native")},
        {"/run/b//native", nullptr, nullptr, QStringLiteral("/run/b/native")},
        {"tcp:localhost:4713", nullptr, "/run/x", QString()},
        {"unix:/run/a/native tcp:host", nullptr, "/run/x", QString()},
        {"unix:relative/native", nullptr, "/run/x", QString()},
        {nullptr, "/run/p", "/run/x", QStringLiteral("/run/p/native")},
        {nullptr, nullptr, "/run/x", QStringLiteral("/run/x/pulse/native")},
        {nullptr, nullptr, nullptr, QString()},
        {nullptr, nullptr, "relative", QString()},
    };
    for (const Case& c : cases) {
        Environment env{{"PULSE_SERVER", c.server}, {"PULSE_RUNTIME_PATH", c.runtime}, {"XDG_RUNTIME_DIR", c.xdg}};
        EXPECT_EQ(SoundServerRetry::socketPath(), c.socket) << (c.server ? c.server : "-") << ' ' << (c.xdg ? c.xdg : "-");
    }
}

// The waits double up to the cap, and start over once the server was found.
TEST(SoundServerRetry, WaitsLongerEachTimeUpToTheCap)
{
    Environment env{{"PULSE_SERVER", "tcp:localhost:1"}};
    int looks = 0;
    SoundServerRetry retry(20, 70, [&] { ++looks; });
    const int expected[] = {20, 40, 70, 70};
    for (int wait : expected) {
        EXPECT_EQ(retry.nextWaitMs(), wait);
        const int before = looks;
        retry.schedule();
        retry.schedule(); // once under way, a second ask changes nothing
        EXPECT_TRUE(retry.isActive());
        EXPECT_TRUE(qv::test::waitUntil([&] { return looks == before + 1; }, 2000));
        EXPECT_FALSE(retry.isActive());
    }
    retry.stop();
    EXPECT_EQ(retry.nextWaitMs(), 20);
}

// The program's clients wait for one server: one look a wait, each client
// in turn, the waits growing for all; one that finds the server has the
// others look at once, and the waits start over.
TEST(SoundServerRetry, ClientsShareOneWaitAndLookInTurn)
{
    Environment env{{"PULSE_SERVER", "tcp:localhost:1"}};
    QList<int> looks;
    SoundServerRetry a(100, 400, [&] { looks << 0; }), b(100, 400, [&] { looks << 1; }), c(100, 400, [&] { looks << 2; });
    for (SoundServerRetry* r : {&a, &b, &c})
        r->schedule();
    EXPECT_EQ(a.nextWaitMs(), 200) << "one wait under way for all";
    // Each look fails: its client waits again, after the others.
    const QList<int> turns[] = {{0}, {0, 1}, {0, 1, 2}};
    SoundServerRetry* const clients[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(qv::test::waitUntil([&] { return looks.size() > i; }, 3000));
        EXPECT_EQ(looks, turns[i]);
        EXPECT_FALSE(clients[i]->isActive());
        clients[i]->schedule();
    }
    EXPECT_EQ(a.nextWaitMs(), 400) << "grown, up to the cap";
    a.found();
    EXPECT_EQ(looks, (QList<int>{0, 1, 2, 1, 2})) << "the others look at once";
    EXPECT_FALSE(a.isActive() || b.isActive() || c.isActive());
    EXPECT_EQ(b.nextWaitMs(), 100) << "the waits start over";
    b.schedule();
    b.stop();
    EXPECT_FALSE(b.isActive());
}

// A server that starts later is looked for as its socket appears, in a
// folder that did not exist yet, long before the wait ends; a socket left
// behind by a server that ended calls nothing.
TEST(SoundServerRetry, LooksAgainAsTheSocketAppears)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("pulse/native"));
    const QByteArray server = "unix:" + socket.toUtf8();
    Environment env{{"PULSE_SERVER", server.constData()}};
    int looks = 0;
    SoundServerRetry retry(60000, 60000, [&] { ++looks; });
    retry.schedule();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pulse")));
    qv::test::waitUntil([] { return false; }, 100); // the folder's change is seen
    EXPECT_EQ(looks, 0);
    QFile made(socket);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_TRUE(qv::test::waitUntil([&] { return looks == 1; }, 3000));
    EXPECT_FALSE(retry.isActive());
    EXPECT_EQ(retry.nextWaitMs(), 60000);

    // That look failed: the socket stays, other files come and go.
    retry.schedule();
    QFile other(dir.filePath(QStringLiteral("pulse/pid")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    qv::test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(looks, 1);
    // The server comes back: its socket is made again.
    ASSERT_TRUE(QFile::remove(socket));
    qv::test::waitUntil([] { return false; }, 100);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_TRUE(qv::test::waitUntil([&] { return looks == 2; }, 3000));
    retry.stop();
}
