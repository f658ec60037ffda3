/*
 * Tests ToolboxService, which turns clicks on desktop tools into calls on its parts, shows the new
 * state at once and corrects it when the desktop answers. The Toolbox fixture hands it fakes for
 * the desktop and the sleep inhibitor, a preferences file in a temporary folder and a clock the
 * test can move. Desktop calls finish later, so tests wait on the service's notice or state,
 * whereas the fake inhibitor answers inside the call unless told to hold back. The last tests
 * cover the inert preview, a private sound server and the desktop tools that read and write real
 * settings.
 */
#include "services/toolbox/ToolboxService.h"

#include "platform/AwakeInhibitor.h"
#include "platform/GSettingsReader.h"
#include "platform/PulseAudioDevices.h"
#include "services/audio/AudioDeviceStore.h"
#include "services/toolbox/SystemDesktopTools.h"
#include "settings/Preferences.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A desktop whose switches live in memory; calls can be held at a gate.
struct FakeTools : DesktopTools {
    // Guards the dark flag, the volume lists and the list of writes, which the service's calls and
    // the test may touch at the same time.
    QMutex lock;
    bool dark = false, icons = false, hidden = false;
    bool refuseDark = false;
    QStringList volumes;           // mount points listed as ejectable
    QStringList busy;              // refuse to eject
    QList<bool> darkWrites;        // every value a Dark Mode call was given
    // running counts the dark mode writes that have begun and not ended, and mostAtOnce keeps the
    // highest count seen.
    std::atomic<int> running{0}, mostAtOnce{0}, reads{0};
    // Writes take permits and give none back. A test that takes all 1000 therefore stops every
    // later write until it releases them.
    QSemaphore gate{1000};         // take one per write; tests lower it to hold writes

    bool isAvailable(ToolboxTool) const override { return true; }
    std::optional<bool> darkMode() override
    {
        ++reads;
        QMutexLocker l(&lock);
        return dark;
    }
    bool setDarkMode(bool value) override
    {
        // Counted before the wait at the gate, so writes that are held there together would raise
        // mostAtOnce above 1.
        const int now = ++running;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        // Must come before the lock. A write that waited here with the lock held would block
        // darkMode() and any test that looks at the fake.
        gate.acquire();
        QMutexLocker l(&lock);
        // Recorded before the refusal is decided, so the list shows what was attempted, not what
        // took effect.
        darkWrites << value;
        --running;
        // A refusal leaves dark as it was, so the next read gives the old value. That is what lets
        // the service find its way back after a failed switch.
        if (refuseDark)
            return false;
        dark = value;
        return true;
    }
    std::optional<bool> desktopIconsHidden() override { return icons; }
    bool setDesktopIconsHidden(bool v) override { icons = v; return true; }
    std::optional<bool> hiddenFilesShown() override { return hidden; }
    bool setHiddenFilesShown(bool v) override { hidden = v; return true; }
    QStringList ejectableVolumes() override
    {
        QMutexLocker l(&lock);
        return volumes;
    }
    bool eject(const QString& mountPoint) override
    {
        QMutexLocker l(&lock);
        // The system volume is refused even if a caller asks for it, as a real desktop would be
        // expected to keep it.
        if (busy.contains(mountPoint) || mountPoint == QLatin1String("/"))
            return false;
        volumes.removeAll(mountPoint);
        return true;
    }
    bool displayOff() override { return true; }
    bool startScreenSaver() override { return true; }
    bool openScreenshot() override { return true; }
};

// Grants holds (or refuses them) when told to answer.
struct FakeInhibitor : platform::AwakeInhibitor {
    bool refuse = false;
    bool answerAtOnce = true;
    // Callbacks wait here in order of arrival until answer() runs, which lets a test act between
    // the request and the reply.
    QList<std::function<void(int)>> pending;
    QList<int> held;
    int next = 0;
    QStringList log; // "take 1", "drop 1"

    void acquire(bool, std::function<void(int)> done) override
    {
        pending << std::move(done);
        if (answerAtOnce)
            answer();
    }
    void answer()
    {
        while (!pending.isEmpty()) {
            // Taken off the list before it is called, so a callback that asks for another hold
            // does not disturb the one being handled.
            auto done = pending.takeFirst();
            if (refuse) {
                // Zero tells the service that it was refused. Granted holds start at 1 because the
                // counter is raised before use, so the two can't be mixed up.
                done(0);
                continue;
            }
            // The hold is entered and logged before the callback runs. The service may give it
            // back from inside that callback, and release() must then find it in the list.
            held << ++next;
            log << QStringLiteral("take %1").arg(next);
            done(next);
        }
    }
    void release(int hold) override
    {
        // Logged only if the hold was still held, so releasing one twice, or an unknown number,
        // leaves no second "drop" line.
        if (held.removeAll(hold))
            log << QStringLiteral("drop %1").arg(hold);
    }
};

// The service is declared last and so destroyed first. It keeps plain pointers to the inhibitor
// and the preferences, and its clock reads now through this fixture, so all three must outlive it.
struct Toolbox : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<Preferences> prefs = std::make_unique<Preferences>(home.filePath("defaults.json"));
    std::shared_ptr<FakeTools> tools = std::make_shared<FakeTools>();
    FakeInhibitor inhibitor;
    QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc());
    std::unique_ptr<ToolboxService> service;

    // Each call replaces the service, which makes a reference from an earlier call dangle. The
    // fakes and the preferences carry over, so what one service stored is seen by the next.
    ToolboxService& make(int noticeMs = ToolboxService::noticeMilliseconds)
    {
        ToolboxService::Parts parts;
        parts.tools = tools;
        parts.inhibitor = &inhibitor;
        parts.preferences = prefs.get();
        parts.clock = [this] { return now; };
        parts.noticeMs = noticeMs;
        service = std::make_unique<ToolboxService>(std::move(parts));
        return *service;
    }
    // Without a stored number this gives NaN, which equals nothing and is near nothing, so a
    // missing end fails the checks that use it.
    double storedEnd() const { return prefs->numberObject(ToolboxService::awakeUntilKey).value_or(std::nan("")); }
    double nowSeconds() const { return double(now.toSecsSinceEpoch()); }
};

} // namespace

TEST_F(Toolbox, SwitchesFlipAtOnceAndAFailedDarkModeRevertsWithItsNotice)
{
    ToolboxService& s = make();
    // Uses up all permits, so the write stays at the gate while the test looks at the state shown
    // in the meantime.
    tools->gate.acquire(1000); // hold every write
    s.perform(ToolboxTool::darkMode, std::nullopt, true);
    EXPECT_TRUE(s.darkMode()); // before the desktop has it
    EXPECT_TRUE(s.isOn(ToolboxTool::darkMode));
    // Set while no write can pass the gate, so the held write meets the refusal when it is let go.
    tools->refuseDark = true;
    tools->gate.release(1000);
    ASSERT_TRUE(test::waitUntil([&] { return s.notice().has_value(); }));
    EXPECT_EQ(*s.notice(), "The desktop did not switch its appearance");
    // The notice can arrive before the desktop has been read again, so the switch's return to off
    // needs a wait of its own.
    EXPECT_TRUE(test::waitUntil([&] { return !s.darkMode(); })); // read back from the desktop
    for (ToolboxTool t : {ToolboxTool::eject, ToolboxTool::displaySleep, ToolboxTool::screenSaver, ToolboxTool::screenshot})
        EXPECT_FALSE(s.isOn(t));
}

TEST_F(Toolbox, CommandsOfOneToolRunOneAtATimeAndTheLastClickWins)
{
    ToolboxService& s = make();
    tools->gate.acquire(1000);
    // The switch shows on after the fifth click. With the writes held, the first one carries on,
    // and the four later clicks leave on as the latest wanted value, which the first write already
    // brings about.
    for (int i = 0; i < 5; ++i) // on, off, on, off, on
        s.perform(ToolboxTool::darkMode, std::nullopt, true);
    EXPECT_TRUE(s.darkMode());
    tools->gate.release(1000);
    ASSERT_TRUE(test::waitUntil([&] {
        QMutexLocker l(&tools->lock);
        // Both parts are needed: running is also 0 before the first write has begun.
        return !tools->darkWrites.isEmpty() && tools->running == 0;
    }));
    QElapsedTimer settle;
    settle.start();
    // Waits 150 ms more, so that a needless second write would have time to appear in the list.
    test::waitUntil([&] { return settle.elapsed() > 150; });
    QMutexLocker l(&tools->lock);
    EXPECT_EQ(tools->mostAtOnce.load(), 1);
    // The first click's value, then nothing: the latest waiting value equals it.
    EXPECT_EQ(tools->darkWrites, QList<bool>({true}));
    EXPECT_TRUE(s.darkMode());
}

TEST_F(Toolbox, EjectCountsWhatLeftAndNeverTheSystemVolume)
{
    struct Case {
        QStringList volumes, busy;
        const char* notice;
        int remaining;
    };
    // The system volume is neither counted nor ejected: with /media/a, / and /media/b the notice
    // says 2. When one of two drives is busy, the other still leaves, but the notice reports the
    // busy one and one drive remains.
    const Case cases[] = {
        {{}, {}, "Nothing to eject", 0},
        {{"/"}, {}, "Nothing to eject", 0},
        {{"/media/a", "/", "/media/b"}, {}, "2 ejected", 0},
        {{"/media/a", "/media/b"}, {"/media/b"}, "A drive is still in use", 1},
    };
    for (const Case& c : cases) {
        {
            // The scope frees the lock before the service is used, because its volume calls take
            // the same lock, which can't be taken twice.
            QMutexLocker l(&tools->lock);
            tools->volumes = c.volumes;
            tools->busy = c.busy;
        }
        // A service of its own per case: its notice tells that its eject is over.
        ToolboxService& s = make();
        s.refresh();
        // The expected count leaves out the system volume, so the third case waits for 3 - 1 = 2.
        ASSERT_TRUE(test::waitUntil([&] { return s.ejectableCount() == int(c.volumes.size() - c.volumes.count("/")); }))
            << c.notice << " " << s.ejectableCount();
        s.perform(ToolboxTool::eject, std::nullopt, true);
        ASSERT_TRUE(test::waitUntil([&] { return s.notice() == QString::fromUtf8(c.notice); })) << c.notice;
        EXPECT_EQ(s.ejectableCount(), c.remaining) << c.notice;
    }
}

TEST_F(Toolbox, ANewerNoticeStaysItsFullTime)
{
    // Notices last 300 ms here. The first appears at about 0 and would end at 300, the second
    // appears a little after 200 and should last until a little after 500. The check at 350 falls
    // between the two ends.
    ToolboxService& s = make(300);
    s.perform(ToolboxTool::eject, std::nullopt, true);
    ASSERT_TRUE(test::waitUntil([&] { return s.notice().has_value(); }));
    QElapsedTimer t;
    t.start();
    test::waitUntil([&] { return t.elapsed() >= 200; });
    {
        QMutexLocker l(&tools->lock);
        tools->volumes = {QStringLiteral("/media/x")};
    }
    s.perform(ToolboxTool::eject, std::nullopt, true);
    ASSERT_TRUE(test::waitUntil([&] { return s.notice() == QStringLiteral("1 ejected"); }));
    QElapsedTimer since;
    since.start();
    // The first notice's end passes without clearing the second.
    test::waitUntil([&] { return t.elapsed() >= 350; });
    EXPECT_EQ(s.notice(), QStringLiteral("1 ejected"));
    ASSERT_TRUE(test::waitUntil([&] { return !s.notice(); }));
    // The timer starts when the test sees the notice, slightly after it was shown, so 20 ms of the
    // 300 are allowed to be missing.
    EXPECT_GE(since.elapsed(), 280);
}

TEST_F(Toolbox, KeepAwakeStoresItsEndAndASecondClickEndsIt)
{
    ToolboxService& s = make();
    s.perform(ToolboxTool::keepAwake, 30, false);
    EXPECT_TRUE(s.isAwake());
    EXPECT_EQ(inhibitor.held.size(), 1);
    // 30 minutes are stored as an absolute end, 1800 seconds after the clock's present time, not
    // as a length.
    EXPECT_NEAR(storedEnd(), nowSeconds() + 1800, 1);
    // The third argument, false, is the display choice. The first check makes sure that a bool was
    // stored, the second that it is false.
    EXPECT_TRUE(prefs->holdsBool(ToolboxService::awakeDisplayKey));
    EXPECT_FALSE(prefs->boolValue(ToolboxService::awakeDisplayKey));
    // The switch reads off by itself once the end passes.
    now = now.addSecs(1801);
    EXPECT_FALSE(s.isAwake());
    // Puts the clock back inside the half hour, so the next click meets a running hold and ends it
    // instead of starting a new one.
    now = now.addSecs(-1801);

    s.perform(ToolboxTool::keepAwake, 30, false);
    EXPECT_FALSE(s.isAwake());
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_FALSE(prefs->contains(ToolboxService::awakeUntilKey));
    EXPECT_TRUE(prefs->holdsBool(ToolboxService::awakeDisplayKey)); // the display choice stays

    s.perform(ToolboxTool::keepAwake, std::nullopt, true);
    EXPECT_TRUE(s.awakeIndefinitely());
    // No minutes means no end, which is stored as -1.
    EXPECT_EQ(storedEnd(), -1);
    s.stopAwake();
    // The whole history shows that each hold was given back once, and before the next was taken.
    EXPECT_EQ(inhibitor.log, QStringList({"take 1", "drop 1", "take 2", "drop 2"}));
}

TEST_F(Toolbox, ARefusedOrLateHoldLeavesNothingSayingAwake)
{
    ToolboxService& s = make();
    inhibitor.refuse = true;
    s.perform(ToolboxTool::keepAwake, 60, true);
    // The fake refuses inside the call, so the result can be checked without a wait, and the
    // stored end must be gone too, or a later start would resume it.
    EXPECT_FALSE(s.isAwake());
    EXPECT_FALSE(prefs->contains(ToolboxService::awakeUntilKey));
    EXPECT_EQ(s.notice(), QStringLiteral("The system refused to stay awake"));

    // Switched off while the system still answers: the late hold goes back.
    inhibitor.refuse = false;
    inhibitor.answerAtOnce = false;
    s.perform(ToolboxTool::keepAwake, 60, true);
    s.perform(ToolboxTool::keepAwake, 60, true);
    // Answers the first click's request after the second click has cancelled it. The service
    // receives a hold it no longer wants and has to release it, so the list of holds ends up
    // empty.
    inhibitor.answer();
    EXPECT_FALSE(s.isAwake());
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_FALSE(prefs->contains(ToolboxService::awakeUntilKey));
}

TEST_F(Toolbox, AStoredEndComesBackOnlyWhenItLiesAheadAndMakesSense)
{
    // store puts one kind of leftover value under the key. It is handed the clock's present time,
    // so that "ahead" and "past" are relative to it.
    struct Case {
        const char* name;
        std::function<void(Preferences&, double now)> store;
        bool awake;
    };
    const QString key = ToolboxService::awakeUntilKey;
    const Case cases[] = {
        {"ahead", [&](Preferences& p, double n) { p.setValue(key, n + 600); }, true},
        {"forever", [&](Preferences& p, double) { p.setValue(key, -1); }, true},
        {"past", [&](Preferences& p, double n) { p.setValue(key, n - 5); }, false},
        {"text", [&](Preferences& p, double) { p.setValue(key, QStringLiteral("soon")); }, false},
        {"huge", [&](Preferences& p, double) { p.setValue(key, 1e300); }, false},
        {"missing", [](Preferences&, double) {}, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left. Without this, "missing" would find the huge number
        // stored just before it.
        prefs->remove(key);
        c.store(*prefs, nowSeconds());
        // The inhibitor is shared by all cases, so its list is emptied for the count below to
        // concern this case alone.
        inhibitor.held.clear();
        ToolboxService& s = make();
        s.resumeAwake();
        EXPECT_EQ(s.isAwake(), c.awake) << c.name;
        EXPECT_EQ(inhibitor.held.size(), c.awake ? 1 : 0) << c.name;
        // The one case with a definite end: the end that comes back must be the stored one, 600
        // seconds ahead, not a fresh period.
        if (c.awake && QLatin1String(c.name) == QLatin1String("ahead")) {
            EXPECT_EQ(s.awakeUntil()->toSecsSinceEpoch(), now.toSecsSinceEpoch() + 600);
        }
        // Ends this service before the next case changes the key. make() alone would build the new
        // service first and destroy the old one after it.
        service.reset();
    }
}

TEST(ToolboxPreview, ReadsAndDoesNothing)
{
    ToolboxService& p = ToolboxService::preview();
    p.refresh();
    // Keep awake and dark mode are the two switches that flip at once in a working service, so any
    // effect would show in the checks right below.
    p.perform(ToolboxTool::keepAwake, 30, true);
    p.perform(ToolboxTool::darkMode, std::nullopt, true);
    EXPECT_FALSE(p.isAwake());
    EXPECT_FALSE(p.darkMode());
    EXPECT_EQ(p.ejectableCount(), 0);
    EXPECT_FALSE(p.notice());
    EXPECT_TRUE(p.isAvailable(ToolboxTool::eject));
}

TEST(ToolboxMute, FollowsAndMutesAPrivateSoundServer)
{
    test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Declared before the service, which holds a pointer to it, and so destroyed after it.
    AudioDeviceStore audio(std::make_unique<platform::PulseAudioDevices>());
    ToolboxService::Parts parts;
    parts.audio = &audio;
    ToolboxService s(std::move(parts));
    EXPECT_FALSE(s.isAvailable(ToolboxTool::darkMode)); // no desktop tools handed in
    // Kept in a named variable to the end of the test, because an unnamed result would be
    // destroyed at the end of this line.
    ToolboxService::Use use = s.use();
    ASSERT_TRUE(test::waitUntil([&] { return audio.outputs().size() == 2; }, 10000));
    EXPECT_FALSE(s.muted());
    s.perform(ToolboxTool::mute, std::nullopt, true);
    EXPECT_TRUE(s.isOn(ToolboxTool::mute)); // at once
    EXPECT_TRUE(test::waitUntil([&] { return server.pactl({"get-sink-mute", "@DEFAULT_SINK@"}) == "Mute: yes"; }));
    // Unmutes behind the service's back, so the switch can go off only if the service follows
    // changes made elsewhere.
    server.pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"});
    EXPECT_TRUE(test::waitUntil([&] { return !s.muted(); }));
}


TEST(SystemDesktopTools, SwitchesReadAndWriteTheDesktopsSettings)
{
    QTemporaryDir dir;
    const QString keyfile = dir.filePath("keyfile");
    QFile f(keyfile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[org/gnome/desktop/interface]\ncolor-scheme='default'\n"
            "[org/gtk/settings/file-chooser]\nshow-hidden=false\n"
            "[org/gnome/desktop/background]\nshow-desktop-icons=true\n");
    // Closed first, so the settings are on disk when the reader is pointed at the file.
    f.close();
    platform::GSettingsReader::useKeyfile(keyfile);
    // No bus answers: the portal, UDisks2 and the screen saver are absent.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("toolbox-none"));
    SystemDesktopTools tools(none, none);
    EXPECT_TRUE(tools.isAvailable(ToolboxTool::eject)); // not found out yet
    // Until this call a tool counts as available. Afterwards the answer depends on what was found:
    // the settings in the keyfile keep dark mode and hidden files, while the dead bus rules out
    // the four tools tested in the loop.
    tools.probe();
    EXPECT_TRUE(tools.isAvailable(ToolboxTool::darkMode));
    EXPECT_TRUE(tools.isAvailable(ToolboxTool::hiddenFiles));
    // GNOME's left-over switch hides no icons, and no MATE session draws them here.
    EXPECT_FALSE(tools.isAvailable(ToolboxTool::desktopIcons));
    for (ToolboxTool t : {ToolboxTool::eject, ToolboxTool::screenSaver, ToolboxTool::screenshot, ToolboxTool::displaySleep})
        EXPECT_FALSE(tools.isAvailable(t)) << ToolboxTools::id(t).toStdString();

    // The getters return an optional, and an empty one does not equal false. These comparisons
    // thus also prove that the setting was read.
    EXPECT_EQ(tools.darkMode(), false);
    EXPECT_TRUE(tools.setDarkMode(true));
    EXPECT_EQ(tools.darkMode(), true);
    EXPECT_EQ(tools.hiddenFilesShown(), false);
    EXPECT_TRUE(tools.setHiddenFilesShown(true));
    EXPECT_EQ(tools.hiddenFilesShown(), true);
    // The setting says whether icons are shown and the method whether they are hidden, so true in
    // the file reads as false here, and hiding them writes false. Reading and writing work even
    // though the tool is reported as unavailable.
    EXPECT_EQ(tools.desktopIconsHidden(), false);
    EXPECT_TRUE(tools.setDesktopIconsHidden(true));
    EXPECT_EQ(tools.desktopIconsHidden(), true);
    EXPECT_TRUE(tools.ejectableVolumes().isEmpty());
    EXPECT_FALSE(tools.eject(QStringLiteral("/")));
    QFile back(keyfile);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // Reads the raw text to show that the switches reached the file and were not just remembered
    // by the object.
    const QByteArray stored = back.readAll();
    EXPECT_TRUE(stored.contains("color-scheme='prefer-dark'")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("show-desktop-icons=false")) << stored.toStdString();
    // The keyfile was set through a static call, not on the tools object, so it would outlast this
    // test if it were not cleared.
    platform::GSettingsReader::useKeyfile({});
}
