/*
 * Checks the link that tells other processes a file was written and reloads it here when they say
 * so. Several links share one path and one bridge, while an observer counts the notices and a
 * callback counts the reloads. A link in the single role, or one created as inactive, neither
 * posts nor reloads. The steps build on each other: the file is missing, then appears, then is
 * written by this link itself, and both counters run on through all of them.
 */
#include "RoleScope.h"
#include "settings/AppRole.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/ProcessBridge.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {
// Waits for a span of time instead of an event. The limit is a second longer than the span, so the
// condition is met before the wait gives up.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    test::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}
} // namespace

TEST(FileSync, NoticesForMissingFilesAreIgnoredAndTheSingleRoleStaysOut)
{
    test::ScopedDataHome home;
    const QString path = home.dataDir() + QStringLiteral("/rules.json");
    // The random part gives each run its own bridge name, so test processes running side by side
    // do not hear each other's notices.
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.f") + QUuid::createUuid().toString(QUuid::Id128));
    int posted = 0;
    bridge.observe(ProcessBridge::Channel::rules, &bridge, [&] { ++posted; });

    {
        test::RoleScope role(AppRole::Single);
        FileSync single(path, ProcessBridge::Channel::rules, true, [] {}, bridge);
        EXPECT_FALSE(single.isActive());
        single.didWrite();
    }
    test::RoleScope role(AppRole::Agent);
    int reloads = 0;
    FileSync sync(path, ProcessBridge::Channel::rules, true, [&] { ++reloads; }, bridge);
    FileSync capture(path, ProcessBridge::Channel::rules, false, [] { ADD_FAILURE() << "inactive link reloaded"; }, bridge);
    EXPECT_TRUE(sync.isActive());
    EXPECT_FALSE(capture.isActive());

    // Another writer's notice while the file is gone: nothing to reload.
    bridge.post(ProcessBridge::Channel::rules);
    // Waiting for the observer first shows that the notice was delivered, which gives the
    // unchanged reload count its meaning.
    ASSERT_TRUE(test::waitUntil([&] { return posted == 1; }));
    EXPECT_EQ(reloads, 0);

    // The file appears: the next notice reloads once, a repeat does not.
    ASSERT_TRUE(JsonFile::writeAtomic(path, nlohmann::ordered_json::object()));
    bridge.post(ProcessBridge::Channel::rules);
    bridge.post(ProcessBridge::Channel::rules);
    // Both notices have arrived by now, one plus two making three, but the second found the file
    // as the first had left it.
    ASSERT_TRUE(test::waitUntil([&] { return posted == 3; }));
    EXPECT_EQ(reloads, 1);

    // An own write announces itself once and is skipped here.
    settle(20);
    ASSERT_TRUE(JsonFile::writeAtomic(path, nlohmann::ordered_json{{"n", 1}}));
    sync.didWrite();
    ASSERT_TRUE(test::waitUntil([&] { return posted == 4; }));
    // A surplus notice could still be on its way, so some time passes before the counts are taken
    // as final.
    settle(100);
    EXPECT_EQ(posted, 4); // the single-role and capture links posted nothing
    EXPECT_EQ(reloads, 1);
}
