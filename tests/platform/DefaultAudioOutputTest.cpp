/*
 * Checks how the default audio output is followed, listed and switched, using a test sound server
 * with two named sinks. The first two tests watch a live object through changes of the default and
 * through the server's stop and restart; the last uses only static calls, which need no such
 * object. What the object reports is polled for, because news from the server arrives later than
 * the action that caused it.
 */
#include "platform/DefaultAudioOutput.h"
#include "platform/PulseAudioDevices.h"

#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv::platform;
using Device = DefaultAudioOutput::Device;

TEST(DefaultAudioOutput, FollowsTheDefaultOutputAndASoundServerThatComesAndGoes)
{
    qv::test::SoundServer server({{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    DefaultAudioOutput output;
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current() == Device{"qvspeakers", "Null"}; }, 10000))
        << (output.current() ? output.current()->name.toStdString() : "none");

    server.pactl({"set-default-sink", "qvtest"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current() == Device{"qvtest", "QV-Test"}; }, 10000));

    // No server means no current output, not the last one known.
    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return !output.current(); }, 10000));
    ASSERT_TRUE(server.start());
    // After the restart it is enough that some output is known; which one is left open.
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current().has_value(); }, 10000));
}

TEST(DefaultAudioOutput, SharesTheListenersConnectionAndHearsItComeBackThroughAnother)
{
    qv::test::SoundServer server({{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Counts the clients that carry the session property, so pactl's own connection is not counted
    // unless it sets that property too.
    const auto connections = [&] { return int(server.pactl({"list", "clients"}).count("quorvane.session = ")); };
    PulseAudioDevices devices;
    // Listening starts before the output exists, so there is a connection for it to share; a
    // second one would make the count 2.
    devices.listen(true);
    DefaultAudioOutput output;
    // Goes up by one for each step: 1 when the first device is known, 2 when the server is gone, 3
    // when it is back.
    int changes = 0;
    QObject::connect(&output, &DefaultAudioOutput::changed, [&] { ++changes; });
    ASSERT_TRUE(qv::test::waitUntil([&] { return output.current() == Device{"qvspeakers", "Null"}; }, 10000));
    EXPECT_TRUE(qv::test::waitUntil([&] { return connections() == 1; }, 10000));
    EXPECT_EQ(connections(), 1);

    server.stop();
    ASSERT_TRUE(qv::test::waitUntil([&] { return changes == 2; }, 10000)); // gone
    ASSERT_TRUE(server.start());
    // The devices' reading connects again: the output asks at once, unasked.
    std::optional<bool> reached;
    devices.read([&](AudioSystemState s) { reached = s.reachable; });
    ASSERT_TRUE(qv::test::waitUntil([&] { return reached.has_value(); }, 10000));
    EXPECT_TRUE(*reached);
    EXPECT_TRUE(qv::test::waitUntil([&] { return changes == 3; }, 10000));
    EXPECT_EQ(output.current(), (Device{"qvspeakers", "Null"}));
    EXPECT_EQ(connections(), 1);
}

TEST(DefaultAudioOutput, ListsAndSwitchesOutputsOnConnectionsOfTheirOwn)
{
    qv::test::SoundServer server({{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    EXPECT_EQ(DefaultAudioOutput::outputs(), (QList<Device>{{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}}));
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::made);
    EXPECT_EQ(server.pactl({"get-default-sink"}), "qvtest");
    // Asking again for the output that is already the default is told apart from a real switch,
    // and from a failure.
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::already);
    EXPECT_EQ(DefaultAudioOutput::makeDefault("nosuchsink"), DefaultAudioOutput::Switch::failed);
    server.stop();
    // With the server gone the list is empty, and switching fails even for a name that worked
    // before.
    EXPECT_TRUE(DefaultAudioOutput::outputs().isEmpty());
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::failed);
}
