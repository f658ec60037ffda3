/*
 * Checks how AudioDeviceStore turns a sound backend's readings and commands into the state it
 * publishes. Most tests use a FakeAudio that records commands and can hold requests back: a test
 * changes the fake, refreshes and compares. Requests end later than the calls that make them, so a
 * test settles before it looks at their outcome. The last test runs the store against a private
 * sound server and also changes that server from outside.
 */
#include "services/audio/AudioDeviceStore.h"

#include "platform/PulseAudioDevices.h"
#include "support/FakeAudio.h"
#include "support/QtPrinters.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <QHash>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::FakeAudio;
using qv::test::output;
using platform::AudioLevels;
using platform::AudioSystemState;

namespace {

// The store owns the fake through its unique_ptr; the raw pointer lets tests reach into it. fake
// must stay declared before store, which is built from it.
struct AudioStore : ::testing::Test {
    FakeAudio* fake = new FakeAudio;
    AudioDeviceStore store{std::unique_ptr<platform::AudioDeviceBackend>(fake)};

    // Waits until nothing is in flight, then runs the event loop so that queued results reach the
    // store. A failed ASSERT_TRUE ends this helper, not the calling test.
    void settle()
    {
        ASSERT_TRUE(qv::test::waitUntil([&] { return fake->inFlight == 0; }));
        QCoreApplication::processEvents();
    }
    void refreshed()
    {
        store.refresh();
        settle();
    }
};

} // namespace

TEST_F(AudioStore, PublishesTheListsAndTheDefaultOutputsLevels)
{
    AudioDevice mic;
    mic.uid = "mic";
    mic.hasInput = true;
    fake->devices.append(mic);
    refreshed();
    EXPECT_EQ(store.outputs().size(), 3);
    ASSERT_EQ(store.inputs().size(), 1);
    EXPECT_EQ(store.defaultOutput()->uid, "a");
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.4f);
    EXPECT_TRUE(store.isReachable());

    // A default that is not listed: no default output, no levels.
    fake->defaultOutput = "gone";
    refreshed();
    EXPECT_EQ(store.defaultOutputUID(), QString("gone"));
    EXPECT_FALSE(store.defaultOutput());
    EXPECT_FALSE(store.outputVolume());
    EXPECT_FALSE(store.canMute());
    store.setOutputVolume(0.5f);
    store.setMuted(true);
    EXPECT_TRUE(fake->calls.isEmpty());
}

TEST_F(AudioStore, CycleOutputStepsToTheNextAndWraps)
{
    struct Case {
        const char* from;
        const char* to;
    };
    // c is the last output, so the step wraps to a; a default missing from the list has no next
    // one and leads to the first.
    for (const Case c : {Case{"a", "b"}, Case{"c", "a"}, Case{"unknown", "a"}}) {
        fake->defaultOutput = c.from;
        refreshed();
        store.cycleOutput();
        settle();
        EXPECT_EQ(fake->defaultOutput, c.to) << c.from;
        EXPECT_EQ(store.defaultOutputUID(), QString(c.to));
    }
    fake->devices = {output("a", "A")};
    fake->calls.clear();
    refreshed();
    store.cycleOutput();
    EXPECT_TRUE(fake->calls.isEmpty());
}

TEST_F(AudioStore, VolumeIsClampedAndNotANumberChangesNothing)
{
    fake->defaultOutput = "b";
    refreshed();
    // 1.7 is sent as 1 and -0.2 as 0, while NaN sends nothing, so the volume stays at the 0 set
    // before it.
    for (const float asked : {1.7f, -0.2f, std::numeric_limits<float>::quiet_NaN()}) {
        store.setOutputVolume(asked);
        settle();
    }
    EXPECT_EQ(fake->calls, (QStringList{"volume b 1", "volume b 0"}));
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.0f);
}

TEST_F(AudioStore, AHardwareMutedOutputIsUnmutedByAVolumeAboveZeroOnly)
{
    fake->defaultOutput = "b";
    fake->levels["b"].muted = true;
    refreshed();
    ASSERT_TRUE(store.outputMuted());
    // A volume of 0 is sent but leaves the mute alone; 0.5 is sent first and the unmute follows
    // it.
    store.setOutputVolume(0);
    settle();
    EXPECT_TRUE(store.outputMuted());
    store.setOutputVolume(0.5f);
    settle();
    EXPECT_EQ(fake->calls, (QStringList{"volume b 0", "volume b 0.5", "mute b 0"}));
    EXPECT_FALSE(store.outputMuted());
    EXPECT_TRUE(store.canMute());
    store.setMuted(true);
    settle();
    EXPECT_TRUE(store.outputMuted());
}

TEST_F(AudioStore, WithoutAMuteOfItsOwnMutingSetsZeroAndRemembersTheLevel)
{
    refreshed(); // "a": 0.4, no mute of its own
    store.setMuted(true);
    settle();
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.0f);
    EXPECT_TRUE(store.outputMuted());
    EXPECT_TRUE(store.canMute());
    store.setMuted(false);
    settle();
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.4f);
    EXPECT_FALSE(store.outputMuted());

    // Raised from outside while muted: the saved level is forgotten.
    store.setMuted(true);
    settle();
    // The refresh finds 0.3 where the mute had set 0. Were the saved 0.4 still kept, the unmute
    // below would send it and override the outside change.
    fake->levels["a"].volume = 0.3f;
    refreshed();
    EXPECT_FALSE(store.outputMuted());
    fake->calls.clear();
    store.setMuted(false);
    settle();
    EXPECT_TRUE(fake->calls.isEmpty());

    // Already at 0: nothing to take away, nothing to mute.
    fake->levels["a"].volume = 0.0f;
    refreshed();
    store.setMuted(true);
    settle();
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_FALSE(store.outputMuted());
    EXPECT_FALSE(store.canMute());
}

TEST_F(AudioStore, ADragSendsOneChangeAtATimeAndTheLatestWins)
{
    fake->defaultOutput = "b";
    refreshed();
    fake->holding = true;
    // The values run from 1/200 = 0.005 to 120/200 = 0.6. The first goes out at once; each later
    // one replaces the value waiting behind it, so the other 119 calls end in one command.
    for (int i = 1; i <= 120; ++i)
        store.setOutputVolume(float(i) / 200.0f);
    EXPECT_EQ(store.volumeChangesUnderWay(), 1);
    while (!fake->held.isEmpty()) {
        fake->releaseOne();
        QCoreApplication::processEvents();
    }
    fake->holding = false;
    settle();
    EXPECT_EQ(fake->calls, (QStringList{"volume b 0.005", "volume b 0.6"}));
    EXPECT_LE(fake->mostInFlight, 2); // the change and a reading
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.6f);
}

TEST_F(AudioStore, AReadingBegunBeforeACommandEndedIsReadAgain)
{
    refreshed();
    fake->holding = true;
    store.refresh();      // reads "a" at 0.4 ...
    store.setMuted(true); // ... while the volume goes to 0
    fake->releaseLast();  // the mute ends first
    // New requests are no longer held from here on, so the repeated reading can finish after the
    // outdated 0.4 has been delivered.
    fake->holding = false;
    fake->releaseOne();   // then the reading begun before it
    settle();
    EXPECT_TRUE(store.outputMuted());
    EXPECT_FLOAT_EQ(*store.outputVolume(), 0.0f);
}

TEST_F(AudioStore, ListensFromTheFirstUserToTheLast)
{
    {
        // Two handles share one listener, which ends when the last handle is dropped, here at the
        // end of the block.
        AudioDeviceStore::Use one = store.use();
        AudioDeviceStore::Use two = store.use();
        EXPECT_EQ(fake->listening, 1);
        EXPECT_EQ(store.users(), 2);
        one.reset();
        one.reset(); // given back once only
        EXPECT_EQ(store.users(), 1);
        EXPECT_EQ(fake->listening, 1);
    }
    EXPECT_EQ(store.users(), 0);
    EXPECT_EQ(fake->listening, 0);
    store.release();
    EXPECT_EQ(store.users(), 0);
    settle();
    EXPECT_EQ(store.outputs().size(), 3); // the first user's reading
}

TEST(AudioDeviceStoreLive, FollowsAndCommandsAPrivateSoundServer)
{
    qv::test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    AudioDeviceStore store(std::make_unique<platform::PulseAudioDevices>());
    AudioDeviceStore::Use use = store.use();
    ASSERT_TRUE(qv::test::waitUntil([&] { return store.outputs().size() == 2; }, 10000));
    EXPECT_EQ(store.defaultOutput()->name, "Speakers");

    store.select(store.outputs()[1], true);
    // The command must first arrive at the server; the next wait checks that its effect comes back
    // to the store.
    EXPECT_TRUE(qv::test::waitUntil([&] { return server.pactl({"get-default-sink"}) == "headphones"; }));
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.defaultOutputUID() == QString("headphones"); }));
    store.setOutputVolume(0.3f);
    EXPECT_TRUE(qv::test::waitUntil([&] { return server.volumePercent() == 30; }));
    store.setMuted(true);
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.outputMuted(); }));
    EXPECT_EQ(server.pactl({"get-sink-mute", "@DEFAULT_SINK@"}), "Mute: yes");
    store.setOutputVolume(0.5f); // unmutes
    EXPECT_TRUE(qv::test::waitUntil([&] { return !store.outputMuted(); }));

    server.pactl({"set-sink-volume", "headphones", "70%"});
    // No refresh() is called, so the store must follow the server by itself. The margin of 0.005
    // allows for the server's integer volume steps, which need not give back exactly 0.7.
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.outputVolume() && std::abs(*store.outputVolume() - 0.7f) < 0.005f; }));
    server.pactl({"set-default-sink", "speakers"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.defaultOutputUID() == QString("speakers"); }));

    // The server goes and comes back while in use.
    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.outputs().isEmpty() && !store.isReachable(); }));
    EXPECT_FALSE(store.canMute());
    // The store and its use handle outlive the restart, so the store must connect again unasked;
    // the level set by pactl shows that it also follows changes again.
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.outputs().size() == 2; }, 10000));
    server.pactl({"set-sink-volume", "speakers", "20%"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return store.outputVolume() && std::abs(*store.outputVolume() - 0.2f) < 0.005f; }));
}
