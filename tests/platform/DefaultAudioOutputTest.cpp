#include "platform/DefaultAudioOutput.h"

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

    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return !output.current(); }, 10000));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(qv::test::waitUntil([&] { return output.current().has_value(); }, 10000));
}

TEST(DefaultAudioOutput, ListsAndSwitchesOutputsOnConnectionsOfTheirOwn)
{
    qv::test::SoundServer server({{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    EXPECT_EQ(DefaultAudioOutput::outputs(), (QList<Device>{{"qvspeakers", "Null"}, {"qvtest", "QV-Test"}}));
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::made);
    EXPECT_EQ(server.pactl({"get-default-sink"}), "qvtest");
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::already);
    EXPECT_EQ(DefaultAudioOutput::makeDefault("nosuchsink"), DefaultAudioOutput::Switch::failed);
    server.stop();
    EXPECT_TRUE(DefaultAudioOutput::outputs().isEmpty());
    EXPECT_EQ(DefaultAudioOutput::makeDefault("qvtest"), DefaultAudioOutput::Switch::failed);
}
