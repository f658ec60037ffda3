/*
 * Exercises volume per application: a chosen level is stored in the preferences and sent, squared,
 * to the streams of that application. The fixture puts the mixer over a fake backend that records
 * changes as text, such as "1=0.25" for stream 1. Changes finish through the event loop, so a test
 * acts, calls settle and then looks at the calls, the status or the file. Levels act only while a
 * Use is held; giving back the last one returns the streams to full and keeps what is stored. The
 * last test does the same on a running sound server.
 */
#include "services/audio/AppVolumeMixer.h"

#include "platform/PulseStreams.h"
#include "settings/Preferences.h"
#include "support/FakeStreams.h"
#include "support/QtPrinters.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;
using platform::AppStream;
using qv::test::FakeStreams;
using qv::test::stream;
using Consent = AppVolumeMixer::Consent;
using Status = AppVolumeMixer::Status;

namespace {

// The mixer owns the backend, and fake is only a pointer into it. Each make replaces both, so a
// pointer or a Use from before must not be used after it.
struct Mixer : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    FakeStreams* fake = nullptr;
    std::unique_ptr<AppVolumeMixer> mixer;
    Consent consent = Consent::granted;
    std::function<void(bool)> pendingAnswer;

    void SetUp() override { make(); }
    void make(const QByteArray& file = {})
    {
        // The mixer holds a plain pointer to the preferences, so it has to be destroyed first.
        mixer.reset();
        preferences.reset();
        if (!file.isEmpty()) {
            QFile f(home.filePath("defaults.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        preferences = std::make_unique<Preferences>(home.filePath("defaults.json"));
        AppVolumeMixer::System system;
        system.consent = [this] { return consent; };
        // The answer function is kept instead of called, so a test can look at the state while the
        // question is open.
        system.requestConsent = [this](std::function<void(bool)> answer) { pendingAnswer = std::move(answer); };
        system.entryForBinary = [](const QString& binary) -> std::optional<AppVolumeMixer::System::Entry> {
            if (binary == "gnome-text-editor")
                return AppVolumeMixer::System::Entry{"org.gnome.TextEditor", "Text Editor", "org.gnome.TextEditor"};
            return std::nullopt;
        };
        system.ownPid = 4242;
        auto backend = std::make_unique<FakeStreams>();
        fake = backend.get();
        // Beta comes first and alpha is lower-case, so neither arrival order nor a sort by
        // character code gives the expected list. The last argument marks Quiet as not playing.
        fake->streams = {stream(1, "org.example.Beta", "Beta"), stream(2, "org.example.Alpha", "alpha"),
                         stream(3, "org.example.Quiet", "Quiet", true)};
        mixer = std::make_unique<AppVolumeMixer>(std::move(backend), preferences.get(), system);
    }
    // Waits until the backend and the mixer have no change open. It does so three times because
    // handling events can start new work. A failed ASSERT returns from settle only, and the test
    // goes on.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(qv::test::waitUntil([&] { return fake->inFlight == 0 && mixer->changesUnderWay() == 0; }));
        }
    }
    QStringList listed() const
    {
        QStringList out;
        for (const MixerApp& a : mixer->apps())
            out << QStringLiteral("%1 %2%3").arg(a.name).arg(double(a.level)).arg(a.isPlaying ? "" : " dim");
        return out;
    }
    // What the file holds.
    QVariant stored() const
    {
        // A second Preferences reads what is on disk, so the first has to write out its pending
        // changes before that.
        preferences->sync();
        return Preferences(home.filePath("defaults.json")).object(AppVolumeMixer::levelsKey);
    }
};

} // namespace

TEST_F(Mixer, ListsPlayingApplicationsFirstByNameIgnoringCaseAndLoweredOnesDimmed)
{
    AppVolumeMixer::Use use = mixer->use();
    settle();
    EXPECT_EQ(listed(), (QStringList{"alpha 1", "Beta 1"}));
    mixer->setLevel(0.4f, "org.example.Quiet");
    settle();
    EXPECT_EQ(listed(), (QStringList{"alpha 1", "Beta 1", "Quiet 0.4 dim"}));

    // Grouping: two streams of one id are one entry; a program without an id
    // is its desktop entry, else itself; this program's own streams never show.
    AppStream helper = stream(4, "org.example.Beta", "Beta Helper");
    AppStream editor = stream(5, "", "");
    editor.binary = "/usr/bin/gnome-text-editor";
    AppStream bare = stream(6, "", "");
    bare.binary = "/opt/tool/mpv";
    AppStream own = stream(7, "io.quorvane.Quorvane", "Quorvane");
    own.pid = 4242;
    // Five streams make three groups, in order of first appearance. The last stream has the ownPid
    // set in make and is left out; mpv is the file name of its binary, which has no desktop entry.
    const auto groups = mixer->groups({fake->streams[0], helper, editor, bare, own});
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].first, "org.example.Beta");
    EXPECT_EQ(groups[0].second.streams.size(), 2);
    EXPECT_EQ(groups[1].first, "org.gnome.TextEditor");
    EXPECT_EQ(groups[1].second.name, "Text Editor");
    EXPECT_EQ(groups[1].second.iconName, "org.gnome.TextEditor");
    EXPECT_EQ(groups[2].first, "mpv");
    EXPECT_EQ(groups[2].second.name, "mpv");
}

TEST_F(Mixer, ALevelSetsEveryStreamOfTheApplicationToItsSquareAndFullRemovesIt)
{
    fake->streams.append(stream(4, "org.example.Beta", "Beta"));
    AppVolumeMixer::Use use = mixer->use();
    settle();
    mixer->setLevel(0.5f, "org.example.Beta");
    settle();
    // 0.5 × 0.5 = 0.25 goes to both streams, while the file keeps the level itself, 0.5.
    EXPECT_EQ(fake->calls, (QStringList{"1=0.25", "4=0.25"}));
    EXPECT_EQ(stored(), (QVariantMap{{"org.example.Beta", 0.5}}));
    EXPECT_EQ(mixer->status(), Status::ready());
    EXPECT_EQ(mixer->apps()[1].level, 0.5f);

    // 0.999 is full: the entry goes and the streams come back to 0 dB.
    fake->calls.clear();
    // Taken literally, 0.999 would send about 0.998 and leave an entry in the file.
    mixer->setLevel(0.999f, "org.example.Beta");
    settle();
    EXPECT_EQ(fake->calls, (QStringList{"1=1", "4=1"}));
    EXPECT_EQ(stored(), QVariantMap());
    EXPECT_EQ(mixer->apps()[1].level, 1.0f);

    // Out of range is clamped, not a number refused.
    fake->calls.clear();
    // The −1 becomes 0 and the second call changes nothing, so one change goes out. Zero is stored
    // like other levels; only full removes the entry, as 3, clamped to 1, does below.
    mixer->setLevel(-1, "org.example.Alpha");
    mixer->setLevel(std::numeric_limits<float>::quiet_NaN(), "org.example.Alpha");
    settle();
    EXPECT_EQ(fake->calls, (QStringList{"2=0"}));
    EXPECT_EQ(stored(), (QVariantMap{{"org.example.Alpha", 0.0}}));
    mixer->setLevel(3, "org.example.Alpha");
    settle();
    EXPECT_EQ(stored(), QVariantMap());
}

TEST_F(Mixer, StoredLevelsActOnlyWhileInUseAndNotAsleep)
{
    make(R"({"quorvane.mixer.levels": {"org.example.Beta": 0.5}})");
    {
        AppVolumeMixer::Use use = mixer->use();
        settle();
        EXPECT_EQ(fake->calls, (QStringList{"1=0.25"}));
        fake->calls.clear();
        // Sleeping returns the stream to full but keeps the level, so wake can send 0.25 again
        // without a new setLevel.
        mixer->sleep();
        settle();
        EXPECT_EQ(fake->calls, (QStringList{"1=1"}));
        mixer->reconcile(); // nothing follows while asleep
        settle();
        EXPECT_EQ(fake->calls.size(), 1);
        mixer->wake();
        settle();
        EXPECT_EQ(fake->calls, (QStringList{"1=1", "1=0.25"}));
        fake->calls.clear();
    }
    settle();
    EXPECT_EQ(fake->calls, (QStringList{"1=1"}));
    EXPECT_FALSE(fake->listening);

    // At quitting the changed streams go back to full before the process does.
    AppVolumeMixer::Use again = mixer->use();
    settle();
    fake->calls.clear();
    // No settle follows, because quit must complete the change itself instead of leaving it to the
    // event loop.
    mixer->quit();
    EXPECT_EQ(fake->calls, (QStringList{"1=1 waited"}));
}

TEST_F(Mixer, ADragSendsOneChangePerApplicationAndTheLatestLevelWins)
{
    AppVolumeMixer::Use use = mixer->use();
    settle();
    // The event loop does not run in between, so the first change, 0.01 squared, stays open while
    // 59 more levels arrive. Each replaces the one before, and only 0.6 is sent after it.
    for (int i = 1; i <= 60; ++i)
        mixer->setLevel(float(i) / 100.0f, "org.example.Beta");
    EXPECT_EQ(mixer->changesUnderWay(), 1);
    settle();
    ASSERT_EQ(fake->calls.size(), 2);
    EXPECT_EQ(fake->calls.constFirst(), "1=0.0001");
    EXPECT_EQ(fake->calls.constLast(), QStringLiteral("1=%1").arg(0.6f * 0.6f));
}

TEST_F(Mixer, AFailedChangeIsReportedAndReadyOnlyComesWithOneTheServerTook)
{
    AppVolumeMixer::Use use = mixer->use();
    settle();
    fake->failing = true;
    mixer->setLevel(0.3f, "org.example.Alpha");
    settle();
    EXPECT_EQ(mixer->status(), Status::failed());
    fake->failing = false;
    mixer->setLevel(0.2f, "org.example.Alpha");
    settle();
    EXPECT_EQ(mixer->status(), Status::ready());
}

TEST_F(Mixer, WithoutASoundServerItLooksAgainWhileInUse)
{
    fake->reachable = false;
    AppVolumeMixer::Use use = mixer->use();
    settle();
    EXPECT_TRUE(mixer->apps().isEmpty());
    // Nothing tells the mixer that the server is back; it has to find out by itself within 5 s.
    fake->reachable = true;
    EXPECT_TRUE(qv::test::waitUntil([&] { return mixer->apps().size() == 2; }, 5000));
}

TEST_F(Mixer, ConsentRulesWhereItIsAsked)
{
    AppVolumeMixer::Use use = mixer->use();
    settle();
    consent = Consent::undetermined;
    // While consent is undetermined, setting a level raises the question and sends nothing. The
    // status carries false here and true after a refusal. Once granted, the 0.5 is applied without
    // a second setLevel.
    mixer->setLevel(0.5f, "org.example.Beta");
    EXPECT_EQ(mixer->status(), Status::needsPermission(false));
    EXPECT_TRUE(fake->calls.isEmpty());
    ASSERT_TRUE(pendingAnswer);
    consent = Consent::granted;
    pendingAnswer(true);
    settle();
    EXPECT_EQ(mixer->status(), Status::ready());
    EXPECT_EQ(fake->calls, (QStringList{"1=0.25"}));

    // Refused with a level stored: every reconciliation says so and sets back.
    consent = Consent::denied;
    fake->calls.clear();
    // Beta still has 0.5 stored and its stream at 0.25, so there is something to set back.
    mixer->reconcile();
    settle();
    EXPECT_EQ(mixer->status(), Status::needsPermission(true));
    EXPECT_EQ(fake->calls, (QStringList{"1=1"}));
    mixer->setLevel(0.3f, "org.example.Alpha");
    EXPECT_EQ(mixer->status(), Status::needsPermission(true));
}

TEST_F(Mixer, StoredLevelsAreReadWithBadEntriesDroppedOrClampedAndTheFileLeftAsItIs)
{
    const QByteArray file = R"({"quorvane.mixer.levels": {"a": "x", "b": -1, "c": 5, "d": 0.3, "": 0.2}})";
    // The text and the entry with an empty key are dropped, −1 becomes 0 and 5 becomes 1, in
    // memory only.
    make(file);
    EXPECT_EQ(mixer->levels(), (QHash<QString, float>{{"b", 0.0f}, {"c", 1.0f}, {"d", 0.3f}}));
    AppVolumeMixer::Use use = mixer->use();
    settle();
    // Sync would write out a pending change, so equal bytes show that reading and applying the
    // levels caused none.
    preferences->sync();
    QFile f(home.filePath("defaults.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
    use.reset(); // given back before the mixer it holds is made again

    for (const QByteArray& odd : {QByteArray(R"({"quorvane.mixer.levels": [0.5]})"),
                                  QByteArray(R"({"quorvane.mixer.levels": "loud"})")}) {
        make(odd);
        EXPECT_TRUE(mixer->levels().isEmpty()) << odd.toStdString();
        QFile kept(home.filePath("defaults.json"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), odd);
    }
    // A number beyond any double makes the whole file unreadable JSON: it is
    // moved aside as it stands, as every unreadable preferences file is.
    const QByteArray huge = R"({"quorvane.mixer.levels": {"a": 1e999}})";
    make(huge);
    EXPECT_TRUE(mixer->levels().isEmpty());
    const QStringList aside = QDir(home.path()).entryList({"defaults.*.corrupt"}, QDir::Files);
    // Exactly one file: the contents tried above were odd but readable JSON, and none of them was
    // moved aside.
    ASSERT_EQ(aside.size(), 1);
    QFile moved(home.filePath(aside[0]));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), huge);
}

TEST(AppVolumeMixerLive, APlayingStreamIsListedAndItsVolumeFollowsTheLevel)
{
    qv::test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    QProcess player;
    player.setProcessEnvironment(server.environment());
    // This input has no end, so the player keeps one silent stream open until it is killed.
    player.setStandardInputFile("/dev/zero");
    player.start("pacat", {"--playback", "--property=application.id=org.example.Player",
                           "--property=application.name=Player"});
    ASSERT_TRUE(player.waitForStarted());
    QTemporaryDir home;
    Preferences preferences(home.filePath("defaults.json"));
    AppVolumeMixer::System system = AppVolumeMixer::System::standard();
    AppVolumeMixer mixer(std::make_unique<platform::PulseStreams>(), &preferences, system);
    const auto volume = [&] {
        static const QRegularExpression db(QStringLiteral("Volume:.*?/\\s*(-?[0-9.]+|-inf) dB"));
        const QRegularExpressionMatch m = db.match(server.pactl({"list", "sink-inputs"}));
        return m.hasMatch() ? m.captured(1) : QString();
    };
    {
        AppVolumeMixer::Use use = mixer.use();
        ASSERT_TRUE(qv::test::waitUntil([&] { return !mixer.apps().isEmpty(); }, 10000));
        EXPECT_EQ(mixer.apps()[0].name, "Player");
        EXPECT_EQ(mixer.apps()[0].id, "org.example.Player");
        mixer.setLevel(0.5f, "org.example.Player");
        // Level 0.5 means a volume of 0.25, and 20 × log10(0.25) is −12.04 dB. The server takes
        // the change some time after setLevel returns, hence the waiting.
        EXPECT_TRUE(qv::test::waitUntil([&] { return volume() == "-12.04"; })) << volume().toStdString();
        EXPECT_EQ(mixer.status(), Status::ready());
    }
    // The last user gone: back to 0 dB, though the level stays stored.
    EXPECT_TRUE(qv::test::waitUntil([&] { return volume() == "0.00"; })) << volume().toStdString();
    EXPECT_EQ(mixer.levels().value("org.example.Player"), 0.5f);
    {
        AppVolumeMixer::Use use = mixer.use();
        EXPECT_TRUE(qv::test::waitUntil([&] { return volume() == "-12.04"; })) << volume().toStdString();
        mixer.quit();
        // Read at once, without waiting: the change must have reached the server when quit
        // returns.
        EXPECT_EQ(volume(), "0.00");
    }
    player.kill();
    player.waitForFinished();
}
