/*
 * Drives the coordinator that switches layout profiles by rules, by hand and on display changes,
 * using real stores on files in a temporary data home. The fixture supplies the clock, displays
 * and other facts through callbacks, and timed work moves on only through advance(). A test
 * changes a fact or the grid, sends a notice or advances time, then compares the active profile,
 * the desktop, the stored snapshots and the status. Later tests restart the whole set over files
 * changed in between, and the last ones check what reaches the log.
 */
#include "LayoutsFixture.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/LayoutsLog.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "model/GridStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;
using Status = SmartLayoutCoordinator::Status;

namespace {

const QList<LayoutDisplay> oneScreen = {display("A", 0, 0, 1920, 1080, true)};
// B starts at x 1920, exactly where A ends, and A stays the main display in both lists.
const QList<LayoutDisplay> twoScreens = {display("A", 0, 0, 1920, 1080, true), display("B", 1920, 0, 1920, 1080)};

// Three profiles, each holding one widget of its own, and a coordinator
// whose clock, displays and facts the test sets.
struct Smart : ::testing::Test {
    // Declared first and so destroyed last, after the stores whose files lie in its data
    // directory.
    ScopedDataHome home;
    // Moved by advance() alone. The stores are not given this clock, so the dates they record do
    // not follow it.
    QDateTime clock = QDateTime(QDate(2024, 6, 21), QTime(12, 0));
    QList<LayoutDisplay> screens = oneScreen;
    bool settling = false;
    SmartLayoutFacts::Audio audio;
    int powerReads = 0;

    // Each of the three widgets gets its own random id, which is how onDesktop() recognises the
    // profile an arrangement came from.
    const WidgetInstance defaultWidget = widget(WidgetSize::small, 100, 900);
    const WidgetInstance terminalWidget = widget(WidgetSize::small, 600, 900);
    const WidgetInstance studioWidget = widget(WidgetSize::small, 1100, 900);

    // Members are destroyed in reverse order, so the coordinator goes before the stores it was
    // built on. relaunch() keeps to the same order by hand.
    std::unique_ptr<GridStore> grid;
    std::unique_ptr<LayoutProfileStore> profiles;
    std::unique_ptr<SmartLayoutRuleStore> rules;
    std::unique_ptr<SmartLayoutCoordinator> coordinator;
    QUuid defaultID, terminalID, studioID;

    QString file(const char* name) const { return QDir(home.dataDir()).filePath(name); }

    void SetUp() override
    {
        QDir().mkpath(home.dataDir());
        grid = std::make_unique<GridStore>(file("grid.json"));
        // The grid is filled before the profile store is built, because that store is handed the
        // grid's layout at construction.
        grid->replaceLayout(layoutOf({defaultWidget}));
        profiles = std::make_unique<LayoutProfileStore>(file("layout-profiles.json"), grid->layout(), screens);
        defaultID = profiles->activeProfileID();
        terminalID = profiles->createProfile("Terminal", layoutOf({terminalWidget}), screens).id;
        studioID = profiles->createProfile("Studio", layoutOf({studioWidget}), screens).id;
        // Default's own arrangement is the last thing written to the profile store, after both
        // other profiles were created. The tests rely on Default being the active profile from
        // here on.
        profiles->capture(layoutOf({defaultWidget}), defaultID, screens, true);
        rules = std::make_unique<SmartLayoutRuleStore>(file("smart-layout-rules.json"));
        makeCoordinator();
    }

    // Builds a coordinator on the present stores without starting it, so a test can first add
    // rules or set facts. relaunch() uses it again after replacing the stores.
    void makeCoordinator()
    {
        SmartLayoutFacts facts;
        // The callbacks capture the fixture, not its values. A test that assigns to clock,
        // screens, settling or audio is therefore seen at the next read, with no need for a new
        // coordinator.
        facts.now = [this] { return clock; };
        facts.displays = [this] { return screens; };
        facts.displaysSettling = [this] { return settling; };
        facts.audio = [this] { return audio; };
        facts.power = [this] {
            // Counts the reads, so a test can show that the power state is left alone while no
            // enabled rule asks for it.
            ++powerReads;
            return SmartLayoutFacts::Power{};
        };
        coordinator = std::make_unique<SmartLayoutCoordinator>(*profiles, *rules, *grid, facts);
        coordinator->setArrangementKeeper([this](const GridLayout& replaced) {
            kept.append(replaced);
            return true;
        });
        // Without manual mode the timed tasks would depend on real time. With it, advance()
        // decides when a delay has passed.
        coordinator->tasks().setManual(true);
    }

    // The program quits, something may happen to its files, and it starts again.
    void relaunch(const std::function<void()>& meanwhile)
    {
        // Stopping comes first, as it captures the live arrangement while both stores still exist.
        // The callback then runs with neither store open, so its file changes are met by the new
        // ones when they load. The rule store lives on through the restart, and kept is not
        // emptied.
        coordinator->stop();
        coordinator.reset();
        profiles.reset();
        grid.reset();
        meanwhile();
        grid = std::make_unique<GridStore>(file("grid.json"));
        profiles = std::make_unique<LayoutProfileStore>(file("layout-profiles.json"), grid->layout(), screens);
        makeCoordinator();
        coordinator->start();
    }
    QList<GridLayout> kept; // what the keeper was handed

    // Rules take precedence in the order they are added, so the order of these calls in a test
    // decides which of two matching rules wins.
    void addApplicationRule(const QString& name, const QString& app, const QUuid& profile)
    {
        SmartLayoutRule r = SmartLayoutRule::make(QUuid::createUuid(), name, profile, true,
                                                  SmartLayoutRule::Trigger::application, 0, 0);
        r.applicationBundleID = app;
        rules->add(r);
    }
    void addAudioRule(const QString& name, const QString& uid, const QUuid& profile)
    {
        SmartLayoutRule r =
            SmartLayoutRule::make(QUuid::createUuid(), name, profile, true, SmartLayoutRule::Trigger::audio, 0, 0);
        r.audioDeviceUID = uid;
        rules->add(r);
    }
    void advance(double seconds)
    {
        // The clock moves before the tasks run, so a task that falls due reads the new time. With
        // 0.5 the clock gains 500 ms.
        clock = clock.addMSecs(qint64(seconds * 1000));
        coordinator->tasks().advance(seconds);
    }
    // Which profile's widget is on the desktop.
    QString onDesktop() const
    {
        // Any count but one is reported as text, such as "0 widgets" for an emptied grid, so a
        // failed comparison shows what was there.
        if (grid->layout().instances.size() != 1)
            return QStringLiteral("%1 widgets").arg(grid->layout().instances.size());
        const QUuid id = grid->layout().instances[0].id;
        return id == defaultWidget.id ? "Default" : id == terminalWidget.id ? "Terminal"
            : id == studioWidget.id                                        ? "Studio"
                                                                            : "other";
    }
    QString active() const { return profiles->activeProfile()->name; }
    const LayoutProfile& profile(const QUuid& id) const
    {
        for (const LayoutProfile& p : profiles->profiles())
            if (p.id == id)
                return p;
        // An unknown id throws, which GoogleTest reports as a failure of the running test.
        throw std::runtime_error("no such profile");
    }
};

} // namespace

TEST_F(Smart, RuleSwitchesAndTheProfileBeforeTheRulesComesBack)
{
    addApplicationRule("xterm", "debian-xterm", terminalID);
    addAudioRule("studio", "qvtest", studioID);
    coordinator->start();
    EXPECT_EQ(active(), "Default");
    // A default-made status stands for the idle state: no rule applied and no pause running.
    EXPECT_EQ(coordinator->status(), Status{});

    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    EXPECT_EQ(active(), "Terminal");
    EXPECT_EQ(onDesktop(), "Terminal");
    EXPECT_EQ(coordinator->status(), Status::appliedRule("xterm", "Terminal"));
    EXPECT_EQ(coordinator->profileBeforeRules(), defaultID);

    // Bringing this program forward leaves the remembered application alone.
    coordinator->applicationActivated(SmartLayoutCoordinator::ownApplicationID);
    EXPECT_EQ(active(), "Terminal");

    // A then B: the memory keeps the profile from before A.
    coordinator->applicationActivated(QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(active(), "Default");
    // Changing the fact sends no notice by itself; the coordinator learns of it when it next
    // evaluates the rules.
    audio = {QStringLiteral("qvtest"), QStringLiteral("QV-Test")};
    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    EXPECT_EQ(active(), "Terminal");
    advance(30); // audio is seen at the periodic evaluation; xterm still wins, being first
    EXPECT_EQ(active(), "Terminal");
    // No application is in front any more, so the xterm rule stops matching and the audio rule
    // takes over. Passing from one rule to the other leaves the remembered profile at Default;
    // were it replaced by Terminal, the return below would go to the wrong place.
    coordinator->applicationActivated(std::nullopt);
    EXPECT_EQ(active(), "Studio");
    EXPECT_EQ(coordinator->profileBeforeRules(), defaultID);
    audio = {};
    // With the audio gone no rule matches at the next periodic evaluation. The remembered profile
    // comes back and is then forgotten, so a later rule can record a new one.
    advance(30);
    EXPECT_EQ(active(), "Default");
    EXPECT_EQ(onDesktop(), "Default");
    EXPECT_EQ(coordinator->profileBeforeRules(), std::nullopt);
    EXPECT_EQ(coordinator->status(), Status{});
}

TEST_F(Smart, ARuleMatchingAtStartAppliesAndTheArrangementLeftIsKept)
{
    audio = {QStringLiteral("qvtest"), {}};
    addAudioRule("studio", "qvtest", studioID);
    // The grid now holds two widgets while Default's snapshot still has one. That difference shows
    // below whether the live arrangement was captured before the switch.
    grid->replaceLayout(layoutOf({defaultWidget, widget(WidgetSize::small, 300, 500)}));
    coordinator->start();
    EXPECT_EQ(active(), "Studio");
    EXPECT_EQ(onDesktop(), "Studio");
    EXPECT_EQ(coordinator->status(), Status::appliedRule("studio", "Studio"));
    // The live arrangement at start went into Default, the profile left.
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 2);
    // Matching the active profile again switches nothing.
    EXPECT_FALSE(coordinator->evaluateNow());
    // Evaluating without a switch must leave the status as it was, not reset it to idle.
    EXPECT_EQ(coordinator->status(), Status::appliedRule("studio", "Studio"));
}

TEST_F(Smart, AHandMadeSwitchPausesTheRulesFor900Seconds)
{
    addApplicationRule("xterm", "debian-xterm", terminalID);
    coordinator->start();
    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    ASSERT_EQ(active(), "Terminal");

    EXPECT_TRUE(coordinator->activateProfile(studioID, true, true));
    // The expected end is worked out from the test's clock, which has not moved since the switch:
    // 12:00 plus 900 seconds is 12:15.
    const Status paused = Status::paused(clock.addSecs(900));
    EXPECT_EQ(active(), "Studio");
    EXPECT_EQ(coordinator->status(), paused);
    // A choice made by hand replaces what the rules had remembered, so the end of the rule can no
    // longer bring back Default.
    EXPECT_EQ(coordinator->profileBeforeRules(), std::nullopt);

    // 870 seconds leave 30 of the pause, so the xterm rule still matches but must not act.
    advance(870);
    EXPECT_EQ(active(), "Studio");
    EXPECT_EQ(coordinator->status(), paused);
    grid->replaceLayout(layoutOf({studioWidget, widget(WidgetSize::small, 50, 50)}));
    // 870 + 60 = 930 seconds, past the end of the pause. The terminal is still the remembered
    // application, so its rule applies again without a new notice.
    advance(60);
    EXPECT_EQ(active(), "Terminal");
    // The profile to return to is now Studio, the one chosen by hand, and the widget added to it
    // during the pause was captured on leaving.
    EXPECT_EQ(coordinator->profileBeforeRules(), studioID);
    EXPECT_EQ(profile(studioID).snapshot.layout.instances.size(), 2);

    // Activating the active profile by hand captures into it and pauses nothing.
    grid->replaceLayout(layoutOf({terminalWidget, widget(WidgetSize::small, 50, 50)}));
    EXPECT_TRUE(coordinator->activateProfile(terminalID, true, true));
    EXPECT_EQ(profile(terminalID).snapshot.layout.instances.size(), 2);
    EXPECT_EQ(coordinator->status(), Status::appliedRule("xterm", "Terminal"));
}

TEST_F(Smart, ADisplayChangeEndsThePauseAndReMapsOnlyANonDefaultProfile)
{
    addApplicationRule("xterm", "debian-xterm", terminalID);
    coordinator->start();
    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    coordinator->activateProfile(studioID, true, true);
    ASSERT_EQ(coordinator->status().kind, Status::Kind::manualPause);

    // Without a topology change the pause holds.
    coordinator->displaysSettled({screens, false});
    EXPECT_EQ(active(), "Studio");

    // The rule picks the profile; the profile left is not captured.
    grid->replaceLayout(layoutOf({}));
    // The fact is changed before the notice is sent, so the coordinator finds the same displays
    // whichever of the two it uses.
    screens = twoScreens;
    coordinator->displaysSettled({screens, true});
    EXPECT_EQ(active(), "Terminal");
    // The desktop was emptied just before, so a capture on leaving would have stored 0 widgets
    // here. An arrangement disturbed by a display change must not overwrite the saved one.
    EXPECT_EQ(profile(studioID).snapshot.layout.instances.size(), 1);

    // No rule: a non-default profile is placed anew, the Default one left alone.
    coordinator->applicationActivated(QStringLiteral("other"));
    coordinator->activateProfile(studioID, true, true);
    grid->replaceLayout(layoutOf({}));
    coordinator->displaysSettled({oneScreen, true});
    // The grid was empty before the notice, so finding the Studio widget shows that the profile
    // was placed again.
    EXPECT_EQ(onDesktop(), "Studio");
    EXPECT_EQ(coordinator->manualPauseUntil(), std::nullopt);

    coordinator->activateProfile(defaultID, true, true);
    grid->replaceLayout(layoutOf({}));
    coordinator->displaysSettled({twoScreens, true});
    // The same steps with Default leave the grid empty: its live arrangement is not replaced from
    // the snapshot.
    EXPECT_EQ(onDesktop(), "0 widgets");
}

TEST_F(Smart, ABurstOfChangesIsCapturedOnceAfterTheLast)
{
    coordinator->start();
    int captures = 0;
    QObject::connect(profiles.get(), &LayoutProfileStore::profilesChanged, [&] { ++captures; });
    // Every pass stores a different layout, and each change starts the wait again. By the end 2.5
    // seconds have passed since the first change but only 0.5 since the last, so nothing is
    // captured yet.
    for (int i = 0; i < 5; ++i) {
        grid->replaceLayout(layoutOf({defaultWidget, widget(WidgetSize::small, 100 + i, 500)}));
        advance(0.5);
    }
    EXPECT_EQ(captures, 0);
    // 0.8 seconds after the last change the wait is over, and the five changes lead to a single
    // capture holding the newest layout.
    advance(0.3);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 2);

    // Not while the displays settle.
    settling = true;
    grid->replaceLayout(layoutOf({defaultWidget}));
    // A full second is longer than the wait that sufficed above, so the missing capture is due to
    // the settling displays.
    advance(1);
    EXPECT_EQ(captures, 1);
}

TEST_F(Smart, ProfileActions)
{
    addApplicationRule("xterm", "debian-xterm", terminalID);
    addApplicationRule("studio", "ardour", studioID);
    coordinator->start();

    // Deleting the active profile prunes its rules and puts Default on the desktop.
    coordinator->activateProfile(studioID, true, true);
    EXPECT_TRUE(coordinator->deleteProfile(studioID));
    // Only the rule pointing at the deleted profile goes; the xterm rule stays.
    EXPECT_EQ(rules->rules().size(), 1);
    EXPECT_EQ(active(), "Default");
    EXPECT_EQ(onDesktop(), "Default");
    // The Default profile cannot be deleted, so there is a profile to fall back on.
    EXPECT_FALSE(coordinator->deleteProfile(defaultID));

    // Duplicating another profile: the live arrangement stays in the one
    // left, the copy comes on with that profile's arrangement, as by hand.
    grid->replaceLayout(layoutOf({defaultWidget, widget(WidgetSize::small, 50, 50)}));
    const std::optional<LayoutProfile> copy = coordinator->duplicateProfile(terminalID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Terminal Copy");
    EXPECT_EQ(active(), "Terminal Copy");
    // The copy keeps the widget ids of its source, so the desktop reads "Terminal" although the
    // active profile is "Terminal Copy".
    EXPECT_EQ(onDesktop(), "Terminal");
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 2);
    EXPECT_EQ(coordinator->status().kind, Status::Kind::manualPause);
    // An id that belongs to no profile gives an empty result.
    EXPECT_FALSE(coordinator->duplicateProfile(QUuid::createUuid()));

    // Creating holds what is on the desktop and pauses.
    coordinator->resumeAutomation();
    const LayoutProfile created = coordinator->createProfile("  ");
    // A name of nothing but spaces counts as empty and gets the default name.
    EXPECT_EQ(created.name, "New Profile");
    EXPECT_EQ(profiles->activeProfileID(), created.id);
    EXPECT_EQ(onDesktop(), "Terminal");
    EXPECT_EQ(coordinator->status(), Status::paused(clock.addSecs(900)));
}

TEST_F(Smart, FactsAreReadOnlyForEnabledRulesAndNoticesOnlyWhileStarted)
{
    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    addApplicationRule("xterm", "debian-xterm", terminalID);
    coordinator->evaluateNow();
    EXPECT_EQ(active(), "Default"); // the notice came before start()
    // The one rule so far asks about an application, so evaluating it gives no cause to read the
    // power state.
    EXPECT_EQ(powerReads, 0);

    SmartLayoutRule power =
        SmartLayoutRule::make(QUuid::createUuid(), "p", studioID, false, SmartLayoutRule::Trigger::power, 0, 0);
    power.powerMode = SmartLayoutRule::powerBattery;
    rules->add(power);
    coordinator->evaluateNow();
    EXPECT_EQ(powerReads, 0);
    // This is the test's own copy of the rule; the store learns of the change through update().
    power.isEnabled = true;
    rules->update(power);
    coordinator->evaluateNow();
    EXPECT_EQ(powerReads, 1);

    // stop() without start() captures nothing; after start() it does.
    grid->replaceLayout(layoutOf({}));
    coordinator->stop();
    // The grid was emptied, yet Default keeps its widget: a coordinator that never started has no
    // claim to write into the profiles.
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 1);
    coordinator->start();
    grid->replaceLayout(layoutOf({}));
    coordinator->stop();
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 0);
    advance(60);
    // Stopping also withdraws the periodic task, so no evaluation can follow once the program is
    // closing down.
    EXPECT_FALSE(coordinator->tasks().isPending(QStringLiteral("periodic")));
}

TEST_F(Smart, AnArrangementSavedAfterTheLastCaptureIsAdoptedAtStart)
{
    profiles->capture(layoutOf({defaultWidget}), defaultID, screens, true);
    // A real sleep, as advance() does not move the dates recorded by the stores. It puts the
    // grid's save measurably later than the capture above.
    QThread::msleep(5);
    grid->replaceLayout(layoutOf({defaultWidget, widget(WidgetSize::small, 50, 50)}));
    ASSERT_TRUE(grid->lastSavedAt());
    coordinator->start();
    EXPECT_EQ(profile(defaultID).snapshot.layout.instances.size(), 2);
    // Adoption goes from grid to profile: the second widget is added to the snapshot, not removed
    // from the desktop.
    EXPECT_EQ(grid->layout().instances.size(), 2);
}

namespace {

// Writes a grid document directly, bypassing GridStore, as an outside program would. The fatal
// checks are allowed here because the function returns void; they leave this helper only, not the
// test that called it.
void writeGrid(const QString& path, const QList<WidgetInstance>& instances, const QDateTime& savedAt,
               const QDateTime& fileTime)
{
    GridLayout layout = layoutOf(instances);
    layout.savedAt = savedAt;
    nlohmann::ordered_json doc;
    ASSERT_TRUE(layout.toJson(doc));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(doc.dump()));
    ASSERT_TRUE(f.setFileTime(fileTime, QFileDevice::FileModificationTime));
}

// Gives 0 when the file cannot be examined. Replacing a file by renaming a new one over it changes
// its inode, which lets a test notice a rewrite even when the content is the same.
quint64 inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST_F(Smart, AGridChangedWhileStoppedIsAdoptedAndWhatItReplacesIsKept)
{
    // Neither of these widgets belongs to a profile, so finding them on the desktop proves that
    // the file was adopted.
    const WidgetInstance placed = widget(WidgetSize::small, 700, 500);
    const WidgetInstance other = widget(WidgetSize::wide, 300, 600);
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        QList<QUuid> onDesktop;
        bool keptDefault; // the profile's arrangement went to a backup
    };
    // The content decides, not the dates alone: a different widget is adopted even with a date 30
    // days old, while the same widget under a new date counts as no change. A missing or
    // unreadable grid falls back to Default's snapshot. Only a real replacement hands the old
    // arrangement to the keeper.
    const std::vector<Case> cases = {
        {"untouched", [] {}, {defaultWidget.id}, false},
        {"edited by hand, dates left old",
         [&] { writeGrid(file("grid.json"), {placed}, longAgo, longAgo); }, {placed.id}, true},
        {"copied in with a newer file time",
         [&] { writeGrid(file("grid.json"), {placed, other}, longAgo, later); }, {placed.id, other.id}, true},
        {"touched only", [&] { writeGrid(file("grid.json"), {defaultWidget}, longAgo, later); },
         {defaultWidget.id}, false},
        {"removed: the profile's arrangement comes back", [&] { QFile::remove(file("grid.json")); },
         {defaultWidget.id}, false},
        {"damaged: moved aside, the profile's arrangement comes back",
         [&] {
             QFile f(file("grid.json"));
             // Opening for writing empties the file first, so nothing but the broken text remains.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("{oops");
         },
         {defaultWidget.id}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from Default's own widget on the desktop.
        grid->replaceLayout(layoutOf({defaultWidget}));
        // The coordinator has to be running before the relaunch, because stop() captures into the
        // profile only after a start.
        coordinator->start();
        // Emptied after the start, so that what is counted below comes from the relaunch.
        kept.clear();
        quint64 inode = 0;
        relaunch([&] {
            c.meanwhile();
            // Read after the change and before the stores open the file again, so a later
            // difference can only come from the new start.
            inode = inodeOf(file("grid.json"));
        });
        QList<QUuid> ids;
        for (const WidgetInstance& i : grid->layout().instances)
            ids.append(i.id);
        EXPECT_EQ(ids, c.onDesktop);
        QList<QUuid> captured;
        for (const WidgetInstance& i : profile(defaultID).snapshot.layout.instances)
            captured.append(i.id);
        // The snapshot must agree with the desktop. If just the grid were adopted, the profile
        // would still hold the older arrangement.
        EXPECT_EQ(captured, c.onDesktop);
        // This check is fatal because the next lines index into the list.
        ASSERT_EQ(kept.size(), c.keptDefault ? 1 : 0);
        if (c.keptDefault) {
            ASSERT_EQ(kept[0].instances.size(), 1);
            EXPECT_EQ(kept[0].instances[0].id, defaultWidget.id);
        }
        // The file holds what is on the desktop; an untouched one is not written again.
        GridStore onDisk(file("grid.json"));
        QList<QUuid> stored;
        for (const WidgetInstance& i : onDisk.layout().instances)
            stored.append(i.id);
        EXPECT_EQ(stored, c.onDesktop);
        // Comparing addresses picks out the first case, the untouched one; this works because the
        // loop variable is a reference into the vector.
        if (&c == &cases.front()) {
            EXPECT_EQ(inodeOf(file("grid.json")), inode);
        }
        // What was adopted stays through the next quit and start.
        relaunch([] {});
        EXPECT_EQ(grid->layout().instances.size(), c.onDesktop.size());
        // kept still holds the entry from the first relaunch, if there was one. A second entry
        // would mean that the adopted arrangement had been replaced again.
        EXPECT_TRUE(kept.size() <= 1);
    }
}

TEST_F(Smart, AGridChangedWhileNoDisplayCanBeCapturedStaysOnTheDesktop)
{
    // A profile captured with no displays, and none to capture on now.
    const QList<LayoutDisplay> none;
    const WidgetInstance placed = widget(WidgetSize::small, 700, 500);
    {
        // The inner scope closes both stores before the grid file is rewritten, leaving a profile
        // that was made with the default widget and no displays.
        GridStore before(file("blind-grid.json"));
        before.replaceLayout(layoutOf({defaultWidget}));
        LayoutProfileStore made(file("blind-profiles.json"), before.layout(), none);
    }
    writeGrid(file("blind-grid.json"), {placed}, QDateTime::currentDateTimeUtc().addSecs(60),
              QDateTime::currentDateTimeUtc().addSecs(60));
    GridStore blindGrid(file("blind-grid.json"));
    LayoutProfileStore blindProfiles(file("blind-profiles.json"), blindGrid.layout(), none);
    SmartLayoutFacts facts;
    // The coordinator is told of no displays either, so it has nothing to capture the grid
    // against.
    facts.displays = [none] { return none; };
    SmartLayoutCoordinator blind(blindProfiles, *rules, blindGrid, facts);
    blind.tasks().setManual(true);
    blind.start();
    ASSERT_EQ(blindGrid.layout().instances.size(), 1);
    EXPECT_EQ(blindGrid.layout().instances[0].id, placed.id);
    // The profile keeps its older widget while the desktop keeps the newer one. Applying the
    // snapshot here would lose an arrangement that had been stored nowhere else.
    EXPECT_EQ(blindProfiles.activeProfile()->snapshot.layout.instances[0].id, defaultWidget.id);
}

TEST_F(Smart, AFirstStartWritesNoGridAndOffersNoUndo)
{
    GridStore fresh(file("fresh-grid.json"));
    LayoutProfileStore freshProfiles(file("fresh-profiles.json"), fresh.layout(), screens);
    // Runs on fresh files with no rules, so there is nothing to switch to and starting has no
    // reason to change the grid.
    SmartLayoutCoordinator first(freshProfiles, *rules, fresh);
    first.tasks().setManual(true);
    first.start();
    EXPECT_FALSE(QFileInfo::exists(file("fresh-grid.json")));
    // An undo step here would let the user take back something they never did.
    EXPECT_FALSE(fresh.canUndo());
    first.stop();
}

namespace {

struct LoggedLine {
    QtMsgType type;
    QString category;
    QString text;
};
// A Qt message handler is a plain function and cannot capture, so the list it fills is reached
// through this pointer. While it is null, messages are dropped.
QList<LoggedLine>* loggedLines = nullptr;

// The category and text are copied into strings, since the context is valid only during the call.
void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (loggedLines)
        loggedLines->append({type, QString::fromUtf8(context.category), text});
}

} // namespace

TEST_F(Smart, UserNamesReachOnlyDebugLinesAndThereCutShort)
{
    // The line break and the bracketed tail would look like a log entry of their own if written
    // raw. They add 23 characters, which gives the 10023 expected below.
    const QString ruleName = QString(10000, u'W') + QStringLiteral("\n[quorvane] forged line");
    const QString profileName = QString(10000, u'P');
    const QUuid longID = profiles->createProfile(profileName, layoutOf({terminalWidget}), screens).id;
    addApplicationRule(ruleName, "debian-xterm", longID);
    coordinator->start();

    QList<LoggedLine> lines;
    // The list is set before the handler is installed and cleared after the old handler is back.
    // All of it is undone before the fatal check below, so a failure cannot leave later tests with
    // a changed log or a pointer to a dead list.
    loggedLines = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.smartlayouts.debug=true"));
    const QtMessageHandler before = qInstallMessageHandler(keepLine);
    coordinator->applicationActivated(QStringLiteral("debian-xterm"));
    qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules(QString());
    loggedLines = nullptr;

    ASSERT_EQ(active(), profileName);
    int applied = 0;
    for (const LoggedLine& line : lines) {
        EXPECT_LE(line.text.size(), 200) << line.text.left(80).toStdString();
        EXPECT_FALSE(line.text.contains(u'\n')) << line.text.left(80).toStdString();
        // Three letters in a row are enough to reveal either long name, even one cut short. Above
        // debug level no part of a user's name may appear.
        if (line.type != QtDebugMsg) {
            EXPECT_FALSE(line.text.contains(QStringLiteral("WWW"))) << line.text.left(80).toStdString();
            EXPECT_FALSE(line.text.contains(QStringLiteral("PPP"))) << line.text.left(80).toStdString();
        }
        if (line.type == QtDebugMsg && line.text.startsWith(QStringLiteral("Applied smart rule"))) {
            ++applied;
            // Each name is cut to 32 characters and followed by its full length, so the line stays
            // short but still tells how long the name was.
            EXPECT_EQ(line.text, QStringLiteral("Applied smart rule %1\u2026 (10023 characters) → %2\u2026 (10000 characters)")
                                     .arg(QString(32, u'W'), QString(32, u'P')));
        }
    }
    // Without this count the loop would also pass if no line had been logged at all.
    EXPECT_EQ(applied, 1);
}

TEST(LayoutsLog, ShortNamesAreCutByCharactersAndCannotBreakALine)
{
    struct Case { QString name; QString logged; };
    const QString e = QStringLiteral("e\u0301"); // one character of two code units
    // The limit counts characters as a reader sees them: 32 accented letters take 64 code units
    // and stay whole, while 33 plain ones are cut to 32 with the count added. Line breaks, the
    // tab, the Unicode line separator and the direction override each become a question mark, so a
    // name can neither split a line nor reorder it.
    const std::vector<Case> cases{
        {QStringLiteral("Work"), QStringLiteral("Work")},
        {QString(32, u'x'), QString(32, u'x')},
        {QString(33, u'x'), QString(32, u'x') + QStringLiteral("\u2026 (33 characters)")},
        {e.repeated(32), e.repeated(32)},
        {QStringLiteral("a\nb\rc\td\u2028e\u202ef"), QStringLiteral("a?b?c?d?e?f")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutsLog::shortName(c.name), c.logged) << c.name.left(40).toStdString();
}
