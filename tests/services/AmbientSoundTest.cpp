/*
 * Checks the ambient noise from single samples up to the player that the user controls. The
 * generator tests render buffers and compare samples, level, time and filter state, since a
 * generator carries all of these from one buffer to the next. The service tests use a fake player
 * with its own preferences file, clock and stream log, so they can count streams, starts and
 * stops. A last test writes each sound to a WAV file and lets the sox program measure it.
 */
#include "services/audio/AmbientSound.h"
#include "services/audio/AmbientSoundService.h"
#include "services/audio/NoiseGenerator.h"

#include "model/WidgetRegistry.h"
#include "support/FakeAudioStream.h"
#include "support/FakeSound.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace qv;

namespace {

// Serves both as a bad volume and as the mark for a figure that a sox report lacks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Rendered {
    std::vector<float> left, right;
};

// Each call goes on from where the last one left the generator, so the order and number of calls
// shape the samples.
Rendered renderFrames(NoiseGenerator& g, qsizetype frames)
{
    Rendered r{std::vector<float>(size_t(frames)), std::vector<float>(size_t(frames))};
    g.render(frames, r.left.data(), r.right.data());
    return r;
}

// Shows the held kind for the test's length, as "--with-held-widgets" does.
struct HeldShown {
    explicit HeldShown(bool shown = true) { WidgetRegistry::setShowsHeldWidgetsForTesting(shown); }
    // Clears the override instead of bringing back an earlier one, so two of these must not
    // overlap.
    ~HeldShown() { WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt); }
};

// A stereo 32-bit float WAV file of the samples.
bool writeWav(const QString& path, const Rendered& r, int rate)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A frame is two channels of 4 bytes, hence 8. Five seconds at 48000 Hz are 240,000 frames and
    // 1,920,000 bytes. The 32-bit size holds for fewer than 536,870,912 frames.
    const quint32 frames = quint32(r.left.size()), data = frames * 8;
    QByteArray h;
    const auto u32 = [&h](quint32 v) { v = qToLittleEndian(v); h.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&h](quint16 v) { v = qToLittleEndian(v); h.append(reinterpret_cast<const char*>(&v), 2); };
    h.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the header has 44, so 36 remain besides the
    // samples.
    u32(36 + data);
    h.append("WAVEfmt ");
    u32(16);
    u16(3); // IEEE float
    u16(2);
    u32(quint32(rate));
    // Bytes per second, 384,000 at 48000 Hz. The next two fields are the bytes of a frame and the
    // bits of one sample.
    u32(quint32(rate) * 8);
    u16(8);
    u16(32);
    h.append("data");
    u32(data);
    f.write(h);
    for (quint32 i = 0; i < frames; ++i) {
        const float pair[2] = {r.left[i], r.right[i]};
        f.write(reinterpret_cast<const char*>(pair), 8);
    }
    return true;
}

// One figure of sox's "stat" report, e.g. "Maximum amplitude".
double soxFigure(const QString& report, const QString& name)
{
    // The name is escaped and has to match the report letter for letter, spaces included. A figure
    // not found gives NaN, and comparisons with NaN are false, so an expectation on it fails.
    const QRegularExpression line(QRegularExpression::escape(name) + QStringLiteral(":\\s+(-?[0-9.e+-]+)"));
    const auto m = line.match(report);
    return m.hasMatch() ? m.captured(1).toDouble() : kNaN;
}

} // namespace

TEST(AmbientSound, KeysAreExactAndEverythingElseIsRain)
{
    const struct {
        std::optional<QString> key;
        AmbientSound expected;
    } cases[] = {
        {QStringLiteral("ocean"), AmbientSound::ocean}, {QStringLiteral("pink"), AmbientSound::pink},
        {QStringLiteral("Rain"), AmbientSound::rain},   {QStringLiteral("Ocean"), AmbientSound::rain},
        {QString(), AmbientSound::rain},                {std::nullopt, AmbientSound::rain},
        {QStringLiteral("../x"), AmbientSound::rain},   {QStringLiteral("5"), AmbientSound::rain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmbientSound::fromKey(c.key), c.expected) << c.key.value_or(QStringLiteral("(none)")).toStdString();
    // Each sound's own key must lead back to it, or a stored choice would return as rain.
    for (AmbientSound s : AmbientSound::allCases())
        EXPECT_EQ(AmbientSound::fromKey(s.key()), s);
    EXPECT_EQ(AmbientSound::fromRawValue(3), AmbientSound::fire);
    // Raw values run from 0 to 5. Unlike an unknown key, a number outside them gives nothing
    // instead of rain.
    EXPECT_FALSE(AmbientSound::fromRawValue(-1));
    EXPECT_FALSE(AmbientSound::fromRawValue(6));
    EXPECT_EQ(AmbientSound(AmbientSound::fire).title(), QStringLiteral("Fireplace"));
}

TEST(NoiseGenerator, TwoGeneratorsFedAlikeGiveIdenticalSamples)
{
    NoiseGenerator a(48000), b(48000);
    const struct {
        int sound;
        // The buffer lengths are uneven on purpose of coverage, down to a single frame, and the
        // state runs on through all steps. In the step with gain target 0 the channels still
        // differ, so the gain fades and does not drop to zero at once.
        float gain;
        qsizetype frames;
    } steps[] = {{0, 0.5f, 512}, {1, 0.5f, 333}, {2, 0.5f, 1024}, {3, 0.5f, 1}, {4, 0.0f, 700}, {5, 0.5f, 2048}, {9, 0.5f, 64}};
    for (const auto& s : steps) {
        for (NoiseGenerator* g : {&a, &b}) {
            g->setSound(s.sound);
            g->setGainTarget(s.gain);
        }
        const Rendered ra = renderFrames(a, s.frames), rb = renderFrames(b, s.frames);
        ASSERT_EQ(ra.left, rb.left) << s.sound;
        ASSERT_EQ(ra.right, rb.right) << s.sound;
        EXPECT_NE(ra.left, ra.right) << "both channels draw from one stream, so they differ";
    }
    EXPECT_EQ(a.level(), b.level());
}

TEST(NoiseGenerator, SamplesStayInRangeAndAreExactZerosAtZeroGain)
{
    for (int sound : {0, 1, 2, 3, 4, 5, 9}) {
        // No gain target is set, so a new generator must be silent by itself.
        NoiseGenerator silent(48000);
        silent.setSound(sound);
        // The loop binds to a member of the returned temporary, which keeps the whole Rendered
        // alive until the loop ends. A reference returned by a function called on it would not do
        // that.
        for (float v : renderFrames(silent, 4800).left)
            ASSERT_EQ(v, 0.0f) << sound;
        EXPECT_EQ(silent.level(), 0.0f);

        // Far above the player's 0.5, to press against the limits.
        NoiseGenerator loud(44100);
        loud.setSound(sound);
        loud.setGainTarget(60);
        float peak = 0;
        // 20 buffers of 4410 frames are two seconds at 44100 Hz.
        for (int buffer = 0; buffer < 20; ++buffer) {
            const Rendered r = renderFrames(loud, 4410);
            for (size_t i = 0; i < r.left.size(); ++i) {
                ASSERT_TRUE(std::isfinite(r.left[i]) && std::isfinite(r.right[i])) << sound;
                ASSERT_LE(std::fabs(r.left[i]), 1.0f) << sound;
                ASSERT_LE(std::fabs(r.right[i]), 1.0f) << sound;
                peak = std::max({peak, std::fabs(r.left[i]), std::fabs(r.right[i])});
            }
        }
        // All zeros would pass the range checks above, so some real signal is asked for.
        EXPECT_GT(peak, 0.05f) << sound;
        EXPECT_GT(loud.level(), 0.0f);
        EXPECT_LE(loud.level(), 1.0f);
    }
}

TEST(NoiseGenerator, LevelFollowsEachBufferAndAnEmptyOneMovesItTowardsZero)
{
    NoiseGenerator g(48000);
    g.setGainTarget(0.5f);
    renderFrames(g, 48000);
    const float was = g.level();
    ASSERT_GT(was, 0.0f);
    // Null buffers are allowed when there are no frames to write. The level falls to 70 % each
    // time, for example from 0.4 to 0.28 and then to 0.196, and a negative count acts like zero.
    g.render(0, nullptr, nullptr);
    EXPECT_FLOAT_EQ(g.level(), was * 0.7f);
    g.render(-3, nullptr, nullptr);
    EXPECT_FLOAT_EQ(g.level(), was * 0.7f * 0.7f);
}

TEST(NoiseGenerator, AnySoundOutsideTheSixIsPinkNoise)
{
    NoiseGenerator pink(48000), nine(48000), negative(48000);
    pink.setSound(5);
    nine.setSound(9);
    negative.setSound(-1);
    for (NoiseGenerator* g : {&pink, &nine, &negative})
        g->setGainTarget(0.5f);
    // Equal samples are possible because new generators draw the same noise. The left channel is
    // compared for one number and the right for the other.
    const Rendered p = renderFrames(pink, 2000);
    EXPECT_EQ(renderFrames(nine, 2000).left, p.left);
    EXPECT_EQ(renderFrames(negative, 2000).right, p.right);
}

TEST(NoiseGenerator, TimeWrapsAtOneHundredThousandSecondsAndKeepsRunningBeforeIt)
{
    NoiseGenerator g(48000);
    g.setSound(1);
    // Long past the 512 s at which a float sum of 1/48000 s steps stands still.
    g.setTimeForTesting(600);
    renderFrames(g, 48000);
    EXPECT_NEAR(g.time(), 601, 1e-6);
    // Half a step before the limit, so one frame crosses it. The time then becomes exactly 0, and
    // the half step beyond is dropped.
    g.setTimeForTesting(NoiseGenerator::wrapSeconds - 0.5 / 48000);
    renderFrames(g, 1);
    EXPECT_EQ(g.time(), 0);
    renderFrames(g, 48);
    EXPECT_NEAR(g.time(), 48.0 / 48000, 1e-12);
}

TEST(NoiseGenerator, ARingingDropFollowsTheSineOfItsPhase)
{
    NoiseGenerator g(48000);
    g.setGainTarget(0.5f);
    int rang = 0;
    // 40 buffers of 4800 frames are four seconds, with both channels looked at after each buffer.
    for (int buffer = 0; buffer < 40; ++buffer) {
        renderFrames(g, 4800);
        for (int side = 0; side < 2; ++side) {
            const NoiseGenerator::Channel& c = g.channel(side);
            // A drop that has all but faded is skipped, as its sine and cosine no longer matter to
            // the sound.
            if (c.drop <= 0.001f)
                continue;
            ++rang;
            // The channel stores the phase, its sine and its cosine as separate values, and they
            // must not drift apart while the drop rings.
            ASSERT_NEAR(c.ringSin, std::sin(double(c.dropPhase)), 2e-3) << buffer;
            ASSERT_NEAR(c.ringCos, std::cos(double(c.dropPhase)), 2e-3) << buffer;
        }
    }
    // Without this count the test would pass even if no drop had ever rung.
    EXPECT_GT(rang, 10) << "drops rang in the buffers looked at";
}

TEST(NoiseGenerator, ASoundSwitchKeepsEveryState)
{
    NoiseGenerator g(48000);
    g.setGainTarget(0.5f);
    g.setSound(0); // rain: lp1, slow and the drop
    renderFrames(g, 20000);
    g.setSound(5); // pink: b0...b6
    renderFrames(g, 100);
    // A copy, not a reference, because the next render changes the channel.
    const NoiseGenerator::Channel before = g.channel(0);
    // The comparisons below would prove little if these states were still zero.
    ASSERT_NE(before.lp1, 0.0f);
    ASSERT_NE(before.b0, 0.0f);
    g.setSound(2); // wind: lp1 and lp2 only
    renderFrames(g, 1);
    const NoiseGenerator::Channel after = g.channel(0);
    EXPECT_EQ(after.b0, before.b0);
    EXPECT_EQ(after.b6, before.b6);
    EXPECT_EQ(after.slow, before.slow);
    EXPECT_EQ(after.drop, before.drop);
    EXPECT_EQ(after.dropFreq, before.dropFreq);
    EXPECT_EQ(after.brown, before.brown);
    // lp1 goes on from rain's value, a step of at most 6.2 % towards the new noise.
    EXPECT_NE(after.lp1, before.lp1);
    // The filter moves by a fixed share of the distance to noise within -1 and 1, and that
    // distance is at most 1 + |lp1|. For an lp1 of 0.1 the bound is 0.062 * 1.1 = 0.0682.
    EXPECT_LT(std::fabs(after.lp1 - before.lp1), 0.062f * (1.0f + std::fabs(before.lp1)));
}

TEST(NoiseGenerator, TheFirstRainSamplesMatchTheIndependentlyComputedFixture)
{
    // The output stage is tanh to float precision, bounded to [-1, 1] for any input.
    for (double x = -12; x <= 12; x += 0.0007) {
        const float y = NoiseGenerator::softClip(float(x));
        ASSERT_NEAR(y, std::tanh(float(x)), 5e-7) << x;
        ASSERT_LE(std::fabs(y), 1.0f);
    }
    // Infinity has to give exactly 1, not NaN, which an approximation without a bound on its input
    // could produce.
    EXPECT_EQ(NoiseGenerator::softClip(float(kInf)), 1.0f);
    EXPECT_EQ(NoiseGenerator::softClip(-1e30f), -1.0f);

    QFile file(QStringLiteral(QV_SERVICES_ANSWERS "/ambient-rain-48k.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::pair<double, double>> expected;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        // Split at each single space, so a doubled space would make a fourth, empty field and fail
        // the next line. The first field is not used; the other two are left and right.
        const QStringList f = line.split(u' ');
        ASSERT_EQ(f.size(), 3);
        expected.emplace_back(f[1].toDouble(), f[2].toDouble());
    }
    ASSERT_EQ(expected.size(), 64u);
    NoiseGenerator g(48000);
    g.setGainTarget(0.5f);
    const Rendered r = renderFrames(g, 64);
    // The tolerance grows with the sample, so an error in a very small one still shows. The added
    // 1e-12 leaves room where the expected value is 0.
    for (size_t i = 0; i < 64; ++i) {
        // The script rounds every step to 32 bits; only tanh may differ in its last bit.
        EXPECT_NEAR(r.left[i], expected[i].first, 2e-7 * std::fabs(expected[i].first) + 1e-12) << i;
        EXPECT_NEAR(r.right[i], expected[i].second, 2e-7 * std::fabs(expected[i].second) + 1e-12) << i;
    }
}

TEST(AmbientSoundService, StoredValuesAreReadLenientlyBoundedAndNeverWrittenBack)
{
    // A number is not taken as a key, so 5 gives rain and not pink. Volume and timer also accept
    // numbers written as text. The volume is held to 0 to 1 and the timer to 0 to 1440 minutes;
    // 2147483648, one more than an int holds, ends at 1440 instead of wrapping, and 45.9 is cut to
    // 45. Values that cannot be read fall back to 0.6 and 0.
    const struct {
        const char* json;
        AmbientSound sound;
        double volume;
        int timer;
    } cases[] = {
        {"{}", AmbientSound::rain, 0.6, 0},
        {R"({"ambient.sound": "ocean", "ambient.volume": 0.25, "ambient.timer": 30})", AmbientSound::ocean, 0.25, 30},
        {R"({"ambient.sound": "Ocean", "ambient.volume": "loud", "ambient.timer": "30"})", AmbientSound::rain, 0.6, 30},
        {R"({"ambient.sound": "", "ambient.volume": -3, "ambient.timer": -5})", AmbientSound::rain, 0, 0},
        {R"({"ambient.sound": 5, "ambient.volume": 7, "ambient.timer": 1e12})", AmbientSound::rain, 1, 1440},
        {R"({"ambient.sound": "../x", "ambient.volume": null, "ambient.timer": 2147483648})", AmbientSound::rain, 0.6, 1440},
        {R"({"ambient.sound": "fire", "ambient.volume": true, "ambient.timer": 45.9})", AmbientSound::fire, 0.6, 45},
        {R"({"ambient.volume": "0.4", "ambient.timer": "soon"})", AmbientSound::rain, 0.4, 0},
    };
    for (const auto& c : cases) {
        QByteArray before;
        {
            test::FakeAmbientPlayer player(c.json);
            QFile f(player.path());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
            EXPECT_EQ(player->sound(), c.sound) << c.json;
            EXPECT_DOUBLE_EQ(player->volume(), c.volume) << c.json;
            EXPECT_EQ(player->timerMinutes(), c.timer) << c.json;
            EXPECT_FALSE(player->isPlaying());
            EXPECT_FALSE(player->timerEnd());
            EXPECT_FALSE(player->failed());
            EXPECT_EQ(player.log.made, 0) << "no stream before the first play";
            // The service goes first because it works with the preferences. Once both are gone, a
            // late write would show in the file read next.
            player.service.reset();
            player.preferences.reset();
            QFile again(player.path());
            ASSERT_TRUE(again.open(QIODevice::ReadOnly));
            EXPECT_EQ(again.readAll(), before) << c.json;
        }
    }
}

TEST(AmbientSoundService, SettersBoundAndStoreWhatTheyKeep)
{
    test::ScopedUnsilenced loud;
    HeldShown shown;
    test::FakeAmbientPlayer player;
    // 1.7 is brought down to 1, but infinity is not: like NaN it gives 0, so a broken value leads
    // to silence and not to full volume.
    const struct {
        double in, kept;
    } volumes[] = {{1.7, 1}, {-0.2, 0}, {0.35, 0.35}, {kNaN, 0}, {kInf, 0}, {-kInf, 0}};
    for (const auto& v : volumes) {
        player->setVolume(v.in);
        EXPECT_DOUBLE_EQ(player->volume(), v.kept) << v.in;
        EXPECT_EQ(player.preferences->object(AmbientSoundService::volumeKey).toDouble(), v.kept) << v.in;
    }
    player->play();
    player->setVolume(0.8);
    EXPECT_DOUBLE_EQ(player.log.volume, 0.8) << "the running stream takes the volume at once";

    const struct {
        int in, kept;
    } timers[] = {{30, 30}, {-5, 0}, {100000, 1440}, {0, 0}};
    for (const auto& t : timers) {
        player->setTimer(t.in);
        EXPECT_EQ(player->timerMinutes(), t.kept);
        EXPECT_EQ(player.preferences->object(AmbientSoundService::timerKey).toInt(), t.kept);
    }
    player->select(AmbientSound::wind);
    EXPECT_EQ(player.preferences->stringValue(AmbientSoundService::soundKey), QStringLiteral("wind"));
    // Stored on disk a moment after the last change.
    ASSERT_TRUE(test::waitUntil([&] {
        // A second Preferences object reads the file itself; asking the player's own object would
        // only show what is in memory.
        Preferences reread(player.path());
        return reread.stringValue(AmbientSoundService::soundKey) == QLatin1String("wind")
            && reread.object(AmbientSoundService::volumeKey).toDouble() == 0.8;
    }));
}

TEST(AmbientSoundService, TheSleepTimerIsADeadlineThatPausesAtItsEnd)
{
    test::ScopedUnsilenced loud;
    HeldShown shown;
    test::FakeAmbientPlayer player;
    player->setTimer(30);
    EXPECT_FALSE(player->timerEnd()) << "set while paused, the length is only stored";
    player->play();
    ASSERT_TRUE(player->timerEnd());
    // The end is counted from the fake clock at the moment of play, 1800 s ahead.
    EXPECT_EQ(*player->timerEnd(), player.now.addSecs(30 * 60));
    EXPECT_TRUE(player->timerRunning());

    player->setTimer(0);
    EXPECT_FALSE(player->timerEnd());
    EXPECT_FALSE(player->timerRunning());
    EXPECT_TRUE(player->isPlaying());

    // The longest timer waits in bounded steps: nothing fires at once.
    player->setTimer(1440);
    // Copied now, because the pause at the end of the timer clears it.
    const QDateTime end = *player->timerEnd();
    EXPECT_EQ(end, player.now.addSecs(1440 * 60));
    // The condition never holds, so this just runs the event loop for 30 ms and gives a wrongly
    // set timer the chance to fire.
    test::waitUntil([] { return false; }, 30);
    EXPECT_TRUE(player->isPlaying());

    // checkTimer is told the time, so nobody has to wait for a day. One millisecond early it does
    // nothing; at the exact end it pauses.
    player->checkTimer(end.addMSecs(-1));
    EXPECT_TRUE(player->isPlaying());
    player->checkTimer(end);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->timerEnd());
    EXPECT_EQ(player->timerMinutes(), 1440) << "the length stays for the next play";
    player->checkTimer(end.addDays(1)); // no end: nothing happens

    // 0, 15, 30 and 60 follow each other in a ring. A length outside the ring, such as 45 or 1440,
    // goes to 15.
    const struct {
        int from, to;
    } cycle[] = {{0, 15}, {15, 30}, {30, 60}, {60, 0}, {45, 15}, {1440, 15}};
    for (const auto& c : cycle) {
        player->setTimer(c.from);
        player->cycleTimer();
        EXPECT_EQ(player->timerMinutes(), c.to) << c.from;
    }
}

TEST(AmbientSoundService, PausesFadeAndStopTheStreamOnceAfterTheDelay)
{
    test::ScopedUnsilenced loud;
    HeldShown shown;
    test::FakeAmbientPlayer player;
    player->play();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(player.log.starts, 1);
    EXPECT_FLOAT_EQ(player->generator()->gainTarget(), 0.5f);
    EXPECT_FLOAT_EQ(player->generator()->sampleRate(), 48000.0f);
    EXPECT_EQ(player->generator()->sound(), int(AmbientSound::rain));

    player->pause();
    player->pause();
    // Pausing first only lowers the gain target. The stream runs on until the pending stop, which
    // gives the fade time to be heard.
    EXPECT_FLOAT_EQ(player->generator()->gainTarget(), 0.0f);
    EXPECT_TRUE(player->stopPending());
    ASSERT_TRUE(test::waitUntil([&] { return player.log.stops > 0; }));
    // The extra 40 ms would reveal a second stop from the second pause.
    test::waitUntil([] { return false; }, 40);
    EXPECT_EQ(player.log.stops, 1);

    // Fifty clicks in a row: one stream, one start, and one stop at the end.
    for (int i = 0; i < 50; ++i)
        player->isPlaying() ? player->pause() : player->play();
    // The clicks begin with a play and end with a pause, 25 of each. Only the first play starts
    // the stream again; the other 24 find it still running with a stop pending and call that stop
    // off. No events run inside the loop, so the count of stops stays at 1.
    EXPECT_EQ(player.log.made, 1);
    EXPECT_EQ(player.log.starts, 2);
    EXPECT_EQ(player.log.stops, 1);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_TRUE(test::waitUntil([&] { return player.log.stops == 2; }));
    test::waitUntil([] { return false; }, 40);
    EXPECT_EQ(player.log.stops, 2);
    EXPECT_EQ(player.log.starts, 2);
}

TEST(AmbientSoundService, SelectingStoresSwitchesTheRunningSoundAndStartsWhenPaused)
{
    test::ScopedUnsilenced loud;
    HeldShown shown;
    test::FakeAmbientPlayer player;
    // Selecting while paused also starts playing, without a call to play.
    player->select(AmbientSound::wind);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->generator()->sound(), int(AmbientSound::wind));
    player->select(AmbientSound::fire);
    EXPECT_EQ(player->generator()->sound(), int(AmbientSound::fire));
    EXPECT_EQ(player.log.starts, 1) << "switched in the same stream, without a restart";
    EXPECT_FLOAT_EQ(player->generator()->gainTarget(), 0.5f) << "and without a fade";
    EXPECT_EQ(player.preferences->stringValue(AmbientSoundService::soundKey), QStringLiteral("fire"));
}

TEST(AmbientSoundService, AStartThatFailsReportsItAndTheNextPlayRetries)
{
    test::ScopedUnsilenced loud;
    HeldShown shown;
    test::FakeAmbientPlayer player;
    // No output at all: nothing is kept, so the next play makes a stream again.
    player.log.rate = 0;
    player->play();
    EXPECT_TRUE(player->failed());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->stream(), nullptr);
    EXPECT_EQ(player->level(), 0.0);

    // The server refuses the stream: the stream stays for the next try.
    player.log.rate = 44100;
    player.log.refuseStart = true;
    player->play();
    EXPECT_TRUE(player->failed());
    EXPECT_FALSE(player->isPlaying());
    // One stream from the try without output and one from the refused start. The latter is kept,
    // so the count is still 2 after the play that succeeds.
    EXPECT_EQ(player.log.made, 2);

    player.log.refuseStart = false;
    player->play();
    EXPECT_FALSE(player->failed());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player.log.made, 2);

    // The server goes away while playing: failed, not playing, and the next play starts again.
    player->setTimer(15);
    // Acts as the server ending the stream. The sleep timer's end has to go with it, or it would
    // run on for a player that no longer plays.
    player.last->breakDown();
    EXPECT_TRUE(player->failed());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->timerEnd());
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->failed());
    // The refused start is not counted, so these are the successful play and the one after the
    // breakdown.
    EXPECT_EQ(player.log.starts, 2);
}

TEST(AmbientSoundService, HeldBackNothingPlaysAndSilencedItPlaysWithoutSound)
{
    {
        // The block ends the false setting before the true one below is made, since the destructor
        // of HeldShown clears the setting altogether.
        test::ScopedUnsilenced loud;
        HeldShown held(false);
        test::FakeAmbientPlayer player;
        player->play();
        player->select(AmbientSound::ocean);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->failed());
        EXPECT_EQ(player.log.made, 0);
        EXPECT_EQ(player.preferences->stringValue(AmbientSoundService::soundKey), QStringLiteral("ocean"))
            << "selecting still stores";
    }
    HeldShown shown;
    // Either variable alone is enough to keep the player from opening a stream.
    for (const char* variable : {"QVX_SILENT", "QVX_NO_KEYCHAIN"}) {
        test::ScopedUnsilenced loud;
        qputenv(variable, "1");
        test::FakeAmbientPlayer player;
        player->setTimer(15);
        player->play();
        EXPECT_TRUE(player->isPlaying()) << variable;
        EXPECT_FALSE(player->failed());
        EXPECT_EQ(player.log.made, 0) << "no stream in a silent launch";
        ASSERT_TRUE(player->timerEnd());
        EXPECT_TRUE(player->timerRunning()) << "the timer still runs";
        // The timer must end playing here too, although there is no stream to stop.
        player->checkTimer(*player->timerEnd());
        EXPECT_FALSE(player->isPlaying());
        qunsetenv(variable);
    }
}

TEST(NoiseGenerator, FiveSecondsOfEachSoundPassSoxStat)
{
    // Kept for a reviewer where QV_AMBIENT_SOUNDS names a folder.
    test::ReviewPictureDir dir("QV_AMBIENT_SOUNDS");
    for (AmbientSound s : AmbientSound::allCases()) {
        NoiseGenerator g(48000);
        g.setSound(s.rawValue());
        g.setGainTarget(0.5f);
        const Rendered r = renderFrames(g, 5 * 48000);
        const QString path = dir.filePath(s.key() + QStringLiteral(".wav"));
        ASSERT_TRUE(writeWav(path, r, 48000));
        QProcess sox;
        sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
        // Also false when sox could not be started, so an absent program fails the test at this
        // point.
        ASSERT_TRUE(sox.waitForFinished(20000)) << "sox is needed for this check";
        ASSERT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
        // sox writes its stat report to standard error; both outputs are joined so that the
        // figures are found in either. The read in the message above runs only on failure, so it
        // does not empty the output beforehand.
        const QString report = QString::fromUtf8(sox.readAllStandardError() + sox.readAllStandardOutput());
        // The minimum is negative, so its sign is turned: with 0.6 and -0.8 the peak is 0.8.
        const double peak = std::max(soxFigure(report, QStringLiteral("Maximum amplitude")),
                                     -soxFigure(report, QStringLiteral("Minimum amplitude")));
        // The run of spaces is how sox prints this name, and the pattern needs it unchanged.
        const double rms = soxFigure(report, QStringLiteral("RMS     amplitude"));
        EXPECT_LE(peak, 1.0) << s.key().toStdString();
        EXPECT_GT(rms, 0.0) << s.key().toStdString();
        EXPECT_GT(peak, 0.01) << s.key().toStdString();
    }
}
