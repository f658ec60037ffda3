/*
 * Checks how a SmartLayoutCoordinator status travels between processes through
 * SmartLayoutStatusShare: as encoded text, then as a file plus a notice over a ProcessBridge. Two
 * share objects on one path and one bridge stand in for the agent, which publishes, and the
 * settings process, which follows. Delivery is not immediate, so the test waits for the status to
 * change before comparing it.
 */
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include "layouts/SmartLayoutStatusShare.h"
#include "settings/AppRole.h"
#include "settings/ProcessBridge.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Status = SmartLayoutCoordinator::Status;

namespace {

// Plays one process role for the lifetime of the object.
struct Role {
    // Member initialisers run before the constructor body, so this holds the role from before the
    // switch and the destructor can restore it.
    AppRole old = AppRoles::current();
    explicit Role(AppRole role) { AppRoles::setCurrent(role); }
    ~Role() { AppRoles::setCurrent(old); }
};

const QDateTime until = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

} // namespace

TEST(SmartLayoutStatusShare, EveryKindReadsBackAndBadTextReadsAsNone)
{
    // The quotes and the arrow in the profile name must survive JSON escaping and UTF-8.
    for (const Status& status : {Status{}, Status::paused(until), Status::appliedRule("Work hours", "Work \u2192 \"Desk\"")}) {
        const std::optional<Status> back = SmartLayoutStatusShare::decoded(SmartLayoutStatusShare::encoded(status));
        ASSERT_TRUE(back) << SmartLayoutStatusShare::encoded(status).constData();
        EXPECT_EQ(*back, status) << SmartLayoutStatusShare::encoded(status).constData();
    }
    struct Bad {
        const char* json;
        const char* why;
    };
    // The second text must appear in the reported reason, so a failure has to name its cause: a
    // pause without its end names "until", and an applied rule without a profile names "profile".
    for (const Bad& bad : {Bad{"", "not JSON"}, Bad{"[]", "not an object"}, Bad{R"({"kind":"asleep"})", "unknown kind"},
                           Bad{R"({"kind":"paused"})", "until"}, Bad{R"({"kind":"applied","rule":"r"})", "profile"},
                           Bad{R"({"kind":3})", "kind"}}) {
        QString why;
        EXPECT_FALSE(SmartLayoutStatusShare::decoded(bad.json, &why)) << bad.json;
        EXPECT_TRUE(why.contains(QLatin1String(bad.why))) << bad.json << " gave " << why.toStdString();
    }
}

// The agent writes what its rules did; the settings process reads it on the
// rules' notice, and a missing or broken file reads as idle without being
// rewritten by the reader.
TEST(SmartLayoutStatusShare, TheSettingsProcessSeesWhatTheAgentsRulesDid)
{
    ScopedDataHome home;
    const QString path = QDir(home.dataDir()).filePath(QStringLiteral("smart-layout-status.json"));
    // The random part gives every run its own bridge name, so runs side by side do not hear each
    // other.
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.s") + QUuid::createUuid().toString(QUuid::Id128));
    Role role(AppRole::Agent);
    SmartLayoutStatusShare agent(path, bridge);
    SmartLayoutStatusShare settings(path, bridge);
    EXPECT_EQ(settings.status(), Status{});
    int heard = 0;
    QObject::connect(&settings, &SmartLayoutStatusShare::statusChanged, &settings, [&] { ++heard; });

    agent.publish(Status::appliedRule(QStringLiteral("Work hours"), QStringLiteral("Work")));
    ASSERT_TRUE(waitUntil([&] { return settings.status().kind == Status::Kind::applied; }));
    EXPECT_EQ(settings.status(), Status::appliedRule(QStringLiteral("Work hours"), QStringLiteral("Work")));
    // One publish must give one signal, not one for the file and another for the notice.
    EXPECT_EQ(heard, 1);

    agent.publish(Status::paused(until));
    ASSERT_TRUE(waitUntil([&] { return settings.status().kind == Status::Kind::manualPause; }));
    EXPECT_EQ(settings.status().until, until);

    // A file broken by hand reads as idle; the reader leaves it as it is.
    {
        // The inner block closes the file, which flushes the bytes before reload() reads them.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"kind\":");
    }
    // Writing by hand sends no notice, so the reader has to be told to look again.
    settings.reload();
    EXPECT_EQ(settings.status(), Status{});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{\"kind\":"));
}
