/*
 * Checks the PulseAudio side of the program against a real sound server started for each test,
 * using pactl both to cause changes and to confirm them. The device backend is read, commanded and
 * listened to; then it shares a server connection with the mixer and the recorder list, and the
 * session is also tried on its own with no server there. Answers come through callbacks, so two
 * helpers wait for them, while change signals are counted and the counters reset between steps.
 * Two tables at the end cover the pure functions that choose a device's transport and its symbol.
 */
#include "platform/PulseAudioDevices.h"
#include "platform/PulseSourceOutputs.h"
#include "platform/PulseStreams.h"
#include "platform/SharedPulseSession.h"

#include "support/QtPrinters.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <atomic>
#include <optional>

using namespace qv::platform;
using qv::test::SoundServer;

namespace {

// Turns the asynchronous reading into a plain call by waiting up to ten seconds for the callback.
// Without an answer the test is marked failed and a default state comes back, so callers need no
// check of their own.
AudioSystemState readNow(PulseAudioDevices& backend)
{
    std::optional<AudioSystemState> got;
    backend.read([&](AudioSystemState s) { got = std::move(s); });
    EXPECT_TRUE(qv::test::waitUntil([&] { return got.has_value(); }, 10000));
    return got.value_or(AudioSystemState{});
}

// The same wait for a command: the lambda passed in starts it with the given callback, and the
// result is what the backend reported. No answer counts as false as well as failing the test.
bool doNow(const std::function<void(AudioDeviceBackend::Done)>& command)
{
    std::optional<bool> ok;
    command([&](bool r) { ok = r; });
    EXPECT_TRUE(qv::test::waitUntil([&] { return ok.has_value(); }, 10000));
    return ok.value_or(false);
}

// This program's connections to the server of one role.
// This program's listening connections to the server.
int sessions(const SoundServer& server)
{
    // Counts clients by the property holding the session's role. The closing quote is part of the
    // search, so a longer role that merely starts the same is not counted.
    return int(server.pactl({"list", "clients"}).count("quorvane.session = \"" + SharedPulseSession::role() + "\""));
}

} // namespace

TEST(PulseAudioDevices, ReadsSinksAsOutputsAndSourcesWithoutMonitorsAsInputs)
{
    SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The null source gives the server a real input; otherwise its sources would be the sinks'
    // monitors, which the reading leaves out.
    server.pactl({"load-module", "module-null-source", "source_name=deskmic", "description=Desk"});
    server.pactl({"set-default-source", "deskmic"});
    server.pactl({"set-sink-volume", "speakers", "40%"});
    PulseAudioDevices backend;
    const AudioSystemState s = readNow(backend);
    ASSERT_TRUE(s.reachable);
    QStringList names;
    // Packs direction and name into one string, ">" for output and "<" for input, so
    // "speakers>=Speakers" is an output only. Comparing the whole list also proves the order and
    // that no monitor slipped in.
    for (const AudioDevice& d : s.devices)
        names << d.uid + (d.hasOutput ? ">" : "") + (d.hasInput ? "<" : "") + "=" + d.name;
    EXPECT_EQ(names, (QStringList{"speakers>=Speakers", "headphones>=Headphones", "deskmic<=Desk"}));
    EXPECT_EQ(s.defaultOutput, "speakers");
    EXPECT_EQ(s.defaultInput, "deskmic");
    ASSERT_TRUE(s.outputLevels.volume.has_value());
    // The server keeps volume in whole steps, so 40% does not come back as exactly 0.40.
    EXPECT_NEAR(*s.outputLevels.volume, 0.40, 0.005);
    EXPECT_TRUE(s.outputLevels.hardwareMute);
    EXPECT_FALSE(s.outputLevels.muted);

    // Above 100 % reads as full; a monitor as the default input is no listed default.
    server.pactl({"set-sink-volume", "speakers", "150%"});
    // A monitor is a valid default source for the server but is not among the listed devices, so
    // the default input has to read as empty.
    server.pactl({"set-default-source", "speakers.monitor"});
    const AudioSystemState loud = readNow(backend);
    EXPECT_FLOAT_EQ(*loud.outputLevels.volume, 1.0f);
    EXPECT_TRUE(loud.defaultInput.isEmpty());
}

TEST(PulseAudioDevices, CommandsReachTheServerAndFailuresSayNo)
{
    SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    PulseAudioDevices backend;
    // Only the uid is filled in, which is all these commands need to find the sink.
    AudioDevice headphones;
    headphones.uid = "headphones";
    // The flag picks the output side: the default sink is what changes.
    EXPECT_TRUE(doNow([&](auto done) { backend.makeDefault(headphones, true, done); }));
    EXPECT_EQ(server.pactl({"get-default-sink"}), "headphones");
    EXPECT_TRUE(doNow([&](auto done) { backend.setVolume("headphones", 0.25f, done); }));
    EXPECT_EQ(server.volumePercent("headphones"), 25);
    EXPECT_TRUE(doNow([&](auto done) { backend.setMute("headphones", true, done); }));
    EXPECT_EQ(server.pactl({"get-sink-mute", "headphones"}), "Mute: yes");

    AudioDevice missing;
    missing.uid = "nosuchsink";
    EXPECT_FALSE(doNow([&](auto done) { backend.makeDefault(missing, true, done); }));
    EXPECT_FALSE(doNow([&](auto done) { backend.setVolume("nosuchsink", 0.5f, done); }));
    // With the server gone the callbacks still have to run: a command answers false and a reading
    // answers with an unreachable state, instead of leaving the caller waiting.
    server.stop();
    EXPECT_FALSE(doNow([&](auto done) { backend.setMute("headphones", false, done); }));
    EXPECT_FALSE(readNow(backend).reachable);
}

TEST(PulseAudioDevices, ListensOnOneConnectionOnlyWhileAskedAndFindsAServerThatCameBack)
{
    SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    PulseAudioDevices backend;
    struct {
        int n = 0;
        int count() const { return n; }
        void clear() { n = 0; }
    } changed;
    QObject::connect(&backend, &AudioDeviceBackend::changed, [&] { ++changed.n; });
    // Makes one reading before listening starts, to show that a reading alone opens nothing
    // lasting.
    readNow(backend);
    // A reading while nothing listens leaves no connection open.
    EXPECT_TRUE(qv::test::waitUntil([&] { return sessions(server) == 0; }));

    backend.listen(true);
    EXPECT_TRUE(qv::test::waitUntil([&] { return sessions(server) == 1; }));
    server.pactl({"set-sink-volume", "speakers", "30%"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return changed.count() > 0; }));
    // Reset before the next command, so that the wait below needs a fresh signal and is not met by
    // the count already reached.
    changed.clear();
    server.pactl({"set-default-sink", "headphones"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return changed.count() > 0; }));

    // The server goes: word of it, then nothing until a reading finds it again.
    changed.clear();
    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return changed.count() > 0; }));
    ASSERT_TRUE(server.start());
    // This reading also restores the listening: the volume change below is heard although
    // listen(true) is not called again.
    EXPECT_TRUE(readNow(backend).reachable);
    changed.clear();
    server.pactl({"set-sink-volume", "speakers", "35%"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return changed.count() > 0; }));

    backend.listen(false);
    EXPECT_TRUE(qv::test::waitUntil([&] { return sessions(server) == 0; }));
}

TEST(PulseAudioDevices, TheListenersShareOneConnectionAndEachHearsItsOwnChanges)
{
    SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    PulseStreams mixer;
    PulseSourceOutputs recorders;
    int mixerChanges = 0;
    QObject::connect(&mixer, &AppStreamBackend::changed, [&] { ++mixerChanges; });
    int recorderChanges = 0;
    QObject::connect(&recorders, &PulseSourceOutputs::changed, [&] { ++recorderChanges; });
    // Declared outside the block, because its stream has to outlive the device backend and still
    // be there for the mixer afterwards.
    QProcess player;
    {
        // Held by pointer inside its own block, so that it is destroyed while the other two keep
        // listening.
        auto devices = std::make_unique<PulseAudioDevices>();
        int deviceChanges = 0;
        QObject::connect(devices.get(), &AudioDeviceBackend::changed, [&] { ++deviceChanges; });
        devices->listen(true);
        mixer.listen(true);
        recorders.start();
        // The recorders report their connection through the snapshot, so this waits until
        // listening is really up before anything is changed.
        ASSERT_TRUE(qv::test::waitUntil([&] { return recorders.snapshot().connected; }));
        EXPECT_TRUE(qv::test::waitUntil([&] { return sessions(server) == 1; }));
        EXPECT_EQ(sessions(server), 1);

        // A sink's change reaches the devices alone, a new stream the mixer
        // alone (events come in order on the one connection).
        server.pactl({"set-sink-volume", "speakers", "30%"});
        ASSERT_TRUE(qv::test::waitUntil([&] { return deviceChanges > 0; }));
        EXPECT_EQ(mixerChanges, 0);
        deviceChanges = 0;
        player.setProcessEnvironment(server.environment());
        // Endless silence as input keeps the stream playing until the process is killed.
        player.setStandardInputFile("/dev/zero");
        player.start("pacat", {"--playback", "--property=application.name=Player"});
        ASSERT_TRUE(player.waitForStarted());
        ASSERT_TRUE(qv::test::waitUntil([&] { return mixerChanges > 0; }));
        server.pactl({"set-sink-volume", "speakers", "35%"});
        ASSERT_TRUE(qv::test::waitUntil([&] { return deviceChanges > 0; }));

        // One client going with a reading under way leaves the others listening.
        devices->read([](AudioSystemState) { ADD_FAILURE() << "answered a client that is gone"; });
    }
    mixerChanges = 0;
    // The first tab-separated field of the short listing is the stream's index, which pactl needs
    // to address it. The player's stream is the only one here.
    const QString input = server.pactl({"list", "short", "sink-inputs"}).section('\t', 0, 0);
    server.pactl({"set-sink-input-volume", input, "50%"});
    EXPECT_TRUE(qv::test::waitUntil([&] { return mixerChanges > 0; }));
    EXPECT_EQ(sessions(server), 1);
    player.kill();
    player.waitForFinished();

    // The server goes: each listener hears it.
    mixerChanges = 0;
    recorderChanges = 0;
    server.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return mixerChanges > 0 && recorderChanges > 0; }));
    EXPECT_FALSE(recorders.snapshot().connected);
    ASSERT_TRUE(server.start());

    // Back, the connection stays while any of them listens, then goes.
    EXPECT_TRUE(qv::test::waitUntil([&] {
        std::optional<bool> listed;
        mixer.list([&](bool ok, QList<AppStream>) { listed = ok; });
        return qv::test::waitUntil([&] { return listed.has_value(); }) && *listed && sessions(server) == 1;
    }));
    // These are the last two listeners, so the shared connection may close only after both have
    // stopped.
    mixer.listen(false);
    recorders.stop();
    EXPECT_TRUE(qv::test::waitUntil([&] { return sessions(server) == 0; }));
}

TEST(PulseSession, AFailedConnectionLeavesNoThreadAndTheNextRequestListensAgain)
{
    SoundServer server; // not started: nothing answers where it will listen
    PulseSession session(QStringLiteral("probe"));
    int changes = 0;
    QObject::connect(&session, &PulseSession::changed, [&] { ++changes; });
    // Linux keeps one directory per thread here, so the number of entries is the number of threads
    // in this process.
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = threads();
    session.listen(PulseSession::sinks);
    // Not more than before, rather than equal, since an unrelated thread may end in the meantime.
    EXPECT_TRUE(qv::test::waitUntil([&] { return threads() <= before; }));
    EXPECT_FALSE(session.isConnected());

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // -1 means the function has not run, 0 that it ran without a context, 1 that it got one. It is
    // atomic so that it may be set from a thread other than the test's.
    std::atomic<int> reached{-1};
    session.run([&](pa_context* c) { reached = c ? 1 : 0; });
    ASSERT_TRUE(qv::test::waitUntil([&] { return reached >= 0; }));
    EXPECT_EQ(reached, 1);
    server.pactl({"set-sink-volume", "speakers", "30%"});
    // listen() was called only once, while no server was there. That wish has to survive the
    // failure and take effect with the connection that run() brought about.
    EXPECT_TRUE(qv::test::waitUntil([&] { return changes > 0; }));
}

TEST(PulseAudioDevices, TransportComesFromTheBusTheInterfaceAndThePort)
{
    struct Case {
        const char* bus;
        const char* api;
        const char* driver;
        const char* port;
        AudioTransport transport;
    };
    // The rows show which hint wins. A bus or interface naming Bluetooth, USB or AirPlay settles
    // it whatever the port says; on the "pci" bus the port decides between HDMI, DisplayPort and
    // built in. The AirPlay sink can also be told by its driver alone, and a null sink gives no
    // hint at all.
    const Case cases[] = {
        {"bluetooth", "", "", "", AudioTransport::bluetooth},
        {"", "bluez", "", "headset-output", AudioTransport::bluetooth},
        {"usb", "alsa", "", "analog-output", AudioTransport::usb},
        {"", "raop", "", "", AudioTransport::airPlay},
        {"", "", "module-raop-sink.c", "", AudioTransport::airPlay},
        {"pci", "alsa", "", "hdmi-output-0", AudioTransport::hdmi},
        {"pci", "alsa", "", "[Out] DisplayPort1", AudioTransport::displayPort},
        {"pci", "alsa", "", "analog-output-speaker", AudioTransport::builtIn},
        {"", "", "module-null-sink.c", "", AudioTransport::unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PulseAudioDevices::transportOf(c.bus, c.api, c.driver, c.port), c.transport) << c.bus << c.api << c.driver << c.port;
}

TEST(AudioDevice, SymbolByNameTransportAndDirection)
{
    struct Case {
        const char* name;
        AudioTransport transport;
        bool output;
        bool input;
        const char* symbol;
    };
    using T = AudioTransport;
    // The name is matched without regard to case and beats the transport: "My AIRPODS" on USB
    // still gets the AirPods symbol. Otherwise direction matters too: a Bluetooth device with
    // input alone shows a microphone, but one with both directions, or with neither, shows
    // headphones.
    const Case cases[] = {
        {"My AIRPODS", T::usb, true, false, "airpodspro"},
        {"Living Room", T::airPlay, true, false, "airplayaudio"},
        {"Headset", T::bluetooth, true, true, "headphones"},
        {"Headset", T::bluetooth, false, true, "mic.fill"},
        {"Buds", T::bluetoothLE, false, false, "headphones"},
        {"Speakers", T::builtIn, true, false, "laptopcomputer"},
        {"Microphone", T::builtIn, false, true, "mic.fill"},
        {"Monitor", T::hdmi, true, false, "display"},
        {"Monitor", T::displayPort, true, false, "display"},
        {"DAC", T::usb, true, false, "hifispeaker.fill"},
        {"Webcam", T::usb, false, true, "mic.fill"},
        {"Null", T::unknown, true, false, "speaker.wave.2.fill"},
        {"Null", T::unknown, false, true, "mic.fill"},
    };
    for (const Case& c : cases) {
        AudioDevice d;
        d.name = c.name;
        d.transport = c.transport;
        d.hasOutput = c.output;
        d.hasInput = c.input;
        EXPECT_EQ(d.symbol(), c.symbol) << c.name;
    }
}
