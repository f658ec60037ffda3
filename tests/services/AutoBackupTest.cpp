/*
 * Checks when AutoBackup writes a backup, which ones it prunes, which it lists and what restoring
 * does. The tests lay files into the fixture's data folder, pass in a moment derived from its
 * fixed clock, and then compare the names in the Backups folder or the entries read from it.
 * runIfDue() saves the current setup and keepArrangement() a layout about to be replaced; both
 * write names of the same form, whose time stamp decides age and order. Entries come newest first,
 * whereas backups() gives names in ascending order, oldest first.
 */
#include "BackupFixture.h"

#include "services/backup/AutoBackup.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QFile>

using namespace qv;
using namespace qv::test;

namespace {

// The expected file name, such as auto-2025-03-07-091502.qvnlayout for the fixture's clock. The
// fields run from year to second with fixed widths, so sorting the names as text sorts them by
// time.
QString autoName(const QDateTime& moment)
{
    return "auto-" + moment.toString("yyyy-MM-dd-HHmmss") + ".qvnlayout";
}

} // namespace

TEST_F(BackupTest, AutoBackupIsWrittenOnlyWhenDueAndChanged)
{
    QList<WidgetInstance> widgets = {instance("clock", 0), instance("calendar", 1)};
    write("grid.json", gridBytes(widgets));
    const QDateTime start = clock;

    // One step after another, each against the state the steps before left.
    struct Step {
        const char* what;
        qint64 secondsAfterStart;
        std::function<void()> change;
        bool force;
        bool written;
    };
    // The times count from start, not from the step before. The move written at 86400 starts a new
    // day, so the text preference changed at 90000, 3600 s later, has to wait; at 176400 it is
    // 90000 s later and gets written. The two steps after that come exactly 86400 s apart, which
    // is enough. A new savedAt or topology file is no change, however much time has passed. With
    // the clock set back, the newest backup lies in the future and must not hold off the next one.
    const std::vector<Step> steps = {
        {"an empty folder", 0, [] {}, false, true},
        {"an hour later", 3600, [] {}, false, false},
        {"a day later, nothing changed", 86400, [] {}, false, false},
        {"a new saving time of the same arrangement",
         86400, [&] {
             GridLayout layout;
             layout.instances = widgets;
             layout.savedAt = QDateTime::currentDateTimeUtc();
             nlohmann::ordered_json doc;
             layout.toJson(doc);
             write("grid.json", QByteArray::fromStdString(doc.dump()));
         },
         false, false},
        {"only topology and palettes changed", 86400, [&] { write("topology.json", "{\"new\": 1}"); }, false, false},
        {"a widget moved", 86400, [&] {
             widgets[0].col = 5;
             write("grid.json", gridBytes(widgets));
         },
         false, true},
        {"a text preference changed, an hour later", 90000, [] {
             Preferences::standard().setValue("quorvane.energyMode", "saver");
         },
         false, false},
        {"the same change a day later", 2 * 86400 + 3600, [] {}, false, true},
        {"a number preference changed", 3 * 86400 + 3600, [] {
             Preferences::standard().setValue("quorvane.glassStrength", 0.5);
         },
         false, true},
        {"a Boolean preference changed", 4 * 86400 + 3600, [] {
             Preferences::standard().setValue("quorvane.haptics", false);
         },
         false, true},
        {"the clock set back before the newest", 86400, [] {
             Preferences::standard().setValue("quorvane.haptics", true);
         },
         false, true},
        {"switched off", 9 * 86400, [] {
             Preferences::standard().setValue("quorvane.backup.auto", false);
         },
         false, false},
        {"switched off but forced, minutes later", 9 * 86400 + 60, [] {}, true, true},
        {"a non-Boolean switch counts as on", 11 * 86400, [] {
             Preferences::standard().setValue("quorvane.backup.auto", "no");
             Preferences::standard().setValue("quorvane.energyMode", "high");
         },
         false, true},
    };
    for (const Step& step : steps) {
        step.change();
        const QDateTime now = start.addSecs(step.secondsAfterStart);
        const QStringList before = backups();
        EXPECT_EQ(AutoBackup::runIfDue(now, step.force), step.written) << step.what;
        if (step.written)
            EXPECT_TRUE(backups().contains(autoName(now))) << step.what;
        else
            EXPECT_EQ(backups(), before) << step.what;
    }
    EXPECT_LE(backups().size(), AutoBackup::Kept);
}

TEST_F(BackupTest, BackupNamesKeepGregorianYearsAndLatinDigitsInEveryRegion)
{
    // Thailand's calendar counts the Buddhist era (2568 for 2025): a name
    // written in it would read back as a backup from the future, never pruned by age.
    Localization::setSystemLocaleForTesting(QStringLiteral("en_TH"));
    Formatters::clearForTesting();
    write("grid.json", gridBytes({instance("clock", 0)}));
    EXPECT_TRUE(AutoBackup::runIfDue(clock, true));
    EXPECT_TRUE(LayoutBackup::backUpCurrentSetup(nullptr));
    EXPECT_EQ(backups(), QStringList({"auto-2025-03-07-091502.qvnlayout", "before-import-2025-03-07-091502.qvnlayout"}));
    // The locale and the formatters are shared by the whole process, so both are put back for the
    // tests that follow. The checks above are EXPECT, not ASSERT, so a failing one still reaches
    // this reset.
    Localization::setSystemLocaleForTesting(QString());
    Formatters::clearForTesting();
}

TEST_F(BackupTest, NoBackupBeforeTheFirstChangeOfAFreshSetup)
{
    // What a first launch leaves on its own: the profile list and its bookkeeping.
    write("layout-profiles.json", R"({"activeProfileID": "00000000-0000-4000-8000-000000000001", "profiles": [], "version": 1})");
    Preferences& prefs = Preferences::standard();
    prefs.setValue("quorvane.glassIntro.decided", true);
    prefs.setValue("quorvane.notices.firstSeen", 820428345.425);
    prefs.setValue("quorvane.boxfair.firstSeen", 820428377.323);
    prefs.setValue("quorvane.lastLaunchedVersion", "2.26.0");
    prefs.setValue("quorvane.hasSeenGuide.v225", true);
    prefs.setValue("quorvane.menuHint.pending", true);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool force;
        bool written;
    };
    // Force skips the wait, the off switch and the comparison with the newest backup, but not this
    // rule: with bookkeeping alone there is nothing to save, so even a forced run returns false.
    // One preference outside the bookkeeping is enough to change that.
    const std::vector<Step> steps = {
        {"a first launch", [] {}, false, false},
        {"Back up now on it", [] {}, true, false},
        {"a preference set", [&] { prefs.setValue("quorvane.energyMode", "saver"); }, false, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(AutoBackup::runIfDue(clock, step.force), step.written) << step.what;
        EXPECT_EQ(backups().size(), step.written ? 1 : 0) << step.what;
    }
    // The first arrangement saved is a change of its own; an empty one about
    // to be replaced is nothing to keep.
    ASSERT_TRUE(QDir(data("Backups")).removeRecursively());
    // Takes away the one real preference, which leaves the setup as a first launch left it; the
    // assertion below makes sure of that before the two cases are tried.
    prefs.remove("quorvane.energyMode");
    ASSERT_FALSE(AutoBackup::runIfDue(clock));
    EXPECT_TRUE(AutoBackup::keepArrangement(GridLayout{}, clock));
    EXPECT_TRUE(backups().isEmpty());
    // A saved grid.json counts even with no widgets in it, unlike the empty layout handed to
    // keepArrangement() above.
    write("grid.json", gridBytes({}));
    EXPECT_TRUE(AutoBackup::runIfDue(clock));
}

// Earlier versions wrote a backup of the first launch's bookkeeping 25 s after
// it; such a file is not offered for restore ("0 widgets") and holds off nothing.
TEST_F(BackupTest, ABackupOfNothingIsNeverOffered)
{
    LayoutBackup::Snapshot nothing;
    nothing.exportedAt = clock.toUTC();
    nothing.files.insert("layout-profiles.json", R"({"profiles": [], "version": 1})");
    nothing.defaults = R"({"quorvane.glassIntro.decided": true, "quorvane.notices.firstSeen": 820428345.425})";
    write("Backups/auto-" + clock.toString("yyyy-MM-dd-HHmmss") + ".qvnlayout", LayoutBackup::encode(nothing));
    EXPECT_TRUE(AutoBackup::entries().isEmpty());

    // The first change an hour later is backed up at once.
    write("grid.json", gridBytes({instance("clock", 0)}));
    // Not forced: if the file above counted as the newest backup, its age of 3600 s would be less
    // than a day and this run would write nothing.
    ASSERT_TRUE(AutoBackup::runIfDue(clock.addSecs(3600)));
    const QList<AutoBackup::Entry> entries = AutoBackup::entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].widgets, 1);
}

TEST_F(BackupTest, AnArrangementAboutToBeReplacedIsKeptAsARestorableBackup)
{
    const QList<WidgetInstance> replaced = {instance("clock", 0), instance("weather", 1), instance("battery", 2)};
    write("grid.json", gridBytes({instance("calendar", 0)}));
    ASSERT_TRUE(AutoBackup::runIfDue(clock, true));
    // Minutes after the daily one it waits; a day later, and with backups
    // switched off, it is kept.
    Preferences::standard().setValue("quorvane.backup.auto", false);
    GridLayout layout;
    layout.instances = replaced;
    // True does not mean that a file was written: here the backup made 120 s earlier makes it
    // wait, and the folder still holds one. Callers of keepArrangement() learn only that they may
    // go on.
    ASSERT_TRUE(AutoBackup::keepArrangement(layout, clock.addSecs(120)));
    ASSERT_EQ(backups().size(), 1);
    ASSERT_TRUE(AutoBackup::keepArrangement(layout, clock.addSecs(86400 + 120)));

    const QList<AutoBackup::Entry> entries = AutoBackup::entries();
    ASSERT_EQ(entries.size(), 2);
    // Three widgets tell the kept arrangement from the daily backup, which holds the single
    // calendar of grid.json.
    EXPECT_EQ(entries[0].widgets, 3);
    // Restoring it puts the kept arrangement back as grid.json.
    AutoBackup::restore(entries[0]);
    EXPECT_EQ(relaunches, 1);
    const auto restored = GridLayout::fromJson(nlohmann::ordered_json::parse(read("grid.json").toStdString()));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->instances, replaced);
}

TEST_F(BackupTest, CrashRestartsKeepTheOlderBackups)
{
    // A month of daily backups, the newest a day and a half old.
    write("grid.json", gridBytes({instance("calendar", 0)}));
    QStringList older;
    for (int day = 30; day >= 2; day -= 4) {
        // The added 43200 s make the ages half days: day 30 gives 29.5 days and day 2 gives 1.5.
        // Eight backups are made in steps of four days, and pruning leaves those of 1.5, 5.5, 9.5,
        // 13.5 and 17.5 days.
        const QDateTime moment = clock.addSecs(-day * 86400 + 43200);
        // A different value each time, so that no two of these backups hold the same setup.
        Preferences::standard().setValue("quorvane.glassStrength", 1.0 / day);
        ASSERT_TRUE(AutoBackup::runIfDue(moment, true));
        older << autoName(moment);
    }
    ASSERT_EQ(backups().size(), AutoBackup::Kept);

    // Thirteen starts after a kill, a minute apart, each with a different
    // arrangement about to be replaced by grid.json.
    QStringList before = backups();
    int written = 0;
    QList<GridLayout> arrangements;
    for (int i = 0; i < 13; ++i) {
        GridLayout& replaced = arrangements.emplace_back();
        replaced.instances = {instance("clock", i)};
        const QDateTime now = clock.addSecs(60 * i);
        EXPECT_TRUE(AutoBackup::keepArrangement(replaced, now));
        // keepArrangement() returns true in all thirteen rounds, so the folder has to tell which
        // of them wrote. Only the first does, as the newest backup is then 1.5 days old; the other
        // twelve come at most 12 minutes after it.
        written += backups().contains(autoName(now)) ? 1 : 0;
    }
    EXPECT_EQ(written, 1);
    QStringList after = backups();
    after.removeAll(autoName(clock));
    // Kept: the four newest older ones (one is over a day, one over a week old).
    before.removeFirst();
    EXPECT_EQ(after, before);

    // The same arrangement as the newest backup is not kept again, a day later either.
    EXPECT_TRUE(AutoBackup::keepArrangement(arrangements.first(), clock.addSecs(2 * 86400)));
    EXPECT_FALSE(backups().contains(autoName(clock.addSecs(2 * 86400))));
    // The last arrangement differs from the newest backup, which holds the first one, so at the
    // very same moment this one is written.
    EXPECT_TRUE(AutoBackup::keepArrangement(arrangements.last(), clock.addSecs(2 * 86400)));
    EXPECT_TRUE(backups().contains(autoName(clock.addSecs(2 * 86400))));
}

TEST_F(BackupTest, PruningKeepsOneBackupOlderThanADayAndOneOlderThanAWeek)
{
    const QString folder = data("Backups");
    struct Case {
        const char* what;
        std::vector<qint64> agesInHours; // of the backups present
        std::vector<qint64> kept;
    };
    // The five newest stay. If none of them is older than a day, the newest one that is stays too,
    // and likewise for a week. In the third case 0 to 4 are the five, 30 is the first past 24
    // hours and 200 the first past 168. In the fourth, 170 is past both limits and serves for
    // both. In the last, 30 is already among the five, so only 300 is added and 70 goes.
    const std::vector<Case> cases = {
        {"five or fewer", {0, 1, 2, 30, 200}, {0, 1, 2, 30, 200}},
        {"all within a day", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}},
        {"crash restarts before older ones", {0, 1, 2, 3, 4, 5, 6, 30, 54, 200, 400}, {0, 1, 2, 3, 4, 30, 200}},
        {"older than a week only", {0, 1, 2, 3, 4, 5, 170, 400}, {0, 1, 2, 3, 4, 170}},
        {"the day-old one is among the five", {0, 30, 40, 50, 60, 70, 300}, {0, 30, 40, 50, 60, 300}},
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        // The content is no backup at all: pruning has to work from the name alone, without
        // opening the file.
        for (const qint64 hours : c.agesInHours)
            write("Backups/" + autoName(clock.addSecs(-hours * 3600)), "x");
        AutoBackup::prune(folder, clock);
        QStringList expected;
        for (const qint64 hours : c.kept)
            expected << autoName(clock.addSecs(-hours * 3600));
        // The ages are listed youngest first, which gives the latest name first, while backups()
        // starts with the oldest.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(backups(), expected) << c.what;
    }
}

TEST_F(BackupTest, ListingAndPruningTakeOnlyExactAutoNames)
{
    write("grid.json", gridBytes({instance("clock", 0), instance("clock", 1)}));
    QDateTime moment = clock;
    // Seven forced runs of an unchanged setup, each written all the same; with the one further
    // down they make eight, more than are kept, so pruning has work to do.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(AutoBackup::runIfDue(moment, true));
        moment = moment.addSecs(60);
    }
    write("Backups/before-import-2020-01-01-000000.qvnlayout", "x");
    write("Backups/auto-junk.qvnlayout", "x");
    write("Backups/auto-2099-01-01-000000.qvnlayout.tmp", "x");
    // A link with a perfectly valid name and a date later than every real backup. If it were taken
    // for one, it would head the list and use up one of the places to keep.
    QFile::link(data("Backups/before-import-2020-01-01-000000.qvnlayout"),
                data("Backups/auto-2099-12-31-235959.qvnlayout"));
    ASSERT_TRUE(AutoBackup::runIfDue(moment, true));

    QStringList autos = backups();
    autos.removeIf([](const QString& n) { return !n.startsWith("auto-2025"); });
    EXPECT_EQ(autos.size(), AutoBackup::Kept);
    EXPECT_EQ(autos.last(), autoName(moment));
    // The link is looked up by itself with isSymLink(), so the check does not depend on whether
    // backups() names links.
    for (const char* kept : {"before-import-2020-01-01-000000.qvnlayout", "auto-junk.qvnlayout",
                             "auto-2099-01-01-000000.qvnlayout.tmp", "auto-2099-12-31-235959.qvnlayout"})
        EXPECT_TRUE(QFileInfo(data(QString("Backups/") + kept)).isSymLink() || backups().contains(kept)) << kept;

    // A newer format is not listed; a snapshot without a grid counts no widgets.
    LayoutBackup::Snapshot newer;
    newer.format = 2;
    newer.exportedAt = moment.addSecs(60).toUTC();
    newer.defaults = "{}";
    write("Backups/" + autoName(moment.addSecs(60)), LayoutBackup::encode(newer));
    LayoutBackup::Snapshot bare = newer;
    bare.format = 1;
    bare.files.insert("theme.json", "{}");
    bare.exportedAt = moment.addSecs(120).toUTC();
    write("Backups/" + autoName(moment.addSecs(120)), LayoutBackup::encode(bare));

    const QList<AutoBackup::Entry> entries = AutoBackup::entries();
    // The five kept backups and the bare one. Both snapshots were written straight into the
    // folder, so no pruning followed, and the one in format 2 is passed over: entries[1] is
    // already the backup made at moment.
    ASSERT_EQ(entries.size(), AutoBackup::Kept + 1);
    EXPECT_EQ(entries[0].date, bare.exportedAt);
    EXPECT_EQ(entries[0].widgets, 0);
    EXPECT_EQ(entries[1].date, moment.toUTC());
    EXPECT_EQ(entries[1].widgets, 2);
}

TEST_F(BackupTest, RestoringAnEntryPutsItBackOrAlerts)
{
    const QByteArray first = gridBytes({instance("clock", 0)});
    write("grid.json", first);
    ASSERT_TRUE(AutoBackup::runIfDue(clock, true));
    write("grid.json", gridBytes({}));
    write("topology.json", "{}");

    AutoBackup::restore(AutoBackup::entries().first());
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(read("grid.json"), first);
    // The backup was made before topology.json existed, so restoring removes the file instead of
    // leaving it beside the older grid.
    EXPECT_FALSE(QFileInfo::exists(data("topology.json")));

    // An entry can outlive its file. Restoring it then warns and does not relaunch, so the count
    // stays at the 1 from the restore above.
    AutoBackup::Entry gone{data("Backups/auto-2000-01-01-000000.qvnlayout"), clock, 0};
    AutoBackup::restore(gone);
    ASSERT_EQ(dialogs.warnings.size(), 1);
    EXPECT_EQ(dialogs.warnings[0], qMakePair(QString("The layout could not be loaded."),
                                             QString("The file could not be read.")));
    EXPECT_EQ(relaunches, 1);
}

// The list reads only the date and the widget count, yet refuses what a whole
// decode refuses; a grid it cannot read counts no widgets.
TEST_F(BackupTest, TheListSkipsSpoiledFilesWithoutDecodingThemWhole)
{
    LayoutBackup::Snapshot good;
    good.exportedAt = clock.toUTC();
    good.defaults = "{}";
    good.files.insert("grid.json", gridBytes({instance("clock", 0), instance("weather", 1), instance("battery", 2)}));
    good.files.insert("theme.json", "{\"a\": [1, {\"b\": \"}\"}]}");
    good.wallpapers.insert("w.png", QByteArray(300, 'p'));
    const QByteArray whole = LayoutBackup::encode(good);
    // Swaps the grid before encoding, so the backup around it stays sound and only the grid is
    // unreadable: such a file is listed, with 0 widgets.
    const auto withGrid = [&](const QByteArray& grid) {
        LayoutBackup::Snapshot s = good;
        s.files["grid.json"] = grid;
        return LayoutBackup::encode(s);
    };
    // Spoils the encoded text itself, so the patterns must match the spacing and line breaks that
    // encode() writes; one that matches nothing leaves the backup whole. Every occurrence is
    // replaced: the T case also alters letters outside the date.
    const auto replaced = [&](const char* from, const char* to) { return QByteArray(whole).replace(from, to); };

    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<int> widgets; // none: not listed
    };
    const std::vector<Case> cases = {
        {"whole", whole, 3},
        {"empty", "", std::nullopt},
        {"truncated", whole.left(whole.size() - 3), std::nullopt},
        {"truncated inside the files", whole.left(whole.indexOf("\"format\"") - 6), std::nullopt},
        {"not JSON", "Backup of my desk", std::nullopt},
        {"something after the document", whole + "x", std::nullopt},
        {"a comma missing between members", replaced(",\n  \"format\"", "\n  \"format\""), std::nullopt},
        {"format 2", replaced("\"format\": 1", "\"format\": 2"), std::nullopt},
        {"format 10", replaced("\"format\": 1", "\"format\": 10"), std::nullopt},
        {"format 1.0", replaced("\"format\": 1", "\"format\": 1.0"), std::nullopt},
        {"no format", replaced("\"format\": 1,", ""), std::nullopt},
        {"the date not a moment", replaced("T", "X"), std::nullopt},
        {"a carried file not text", replaced("\"wallpapers\": {", "\"wallpapers\": {\"x\": 1, "), std::nullopt},
        {"the grid not Base64", replaced("\"grid.json\": \"", "\"grid.json\": \"*"), std::nullopt},
        {"the grid not JSON", withGrid("{\"instances\": ["), 0},
        {"the grid without instances", withGrid("{\"pageCount\": 1}"), 0},
        {"the grid's instances not a list", withGrid("{\"instances\": {}}"), 0},
        {"no grid", LayoutBackup::encode([&] { auto s = good; s.files.remove("grid.json"); return s; }()), 0},
    };
    for (const Case& c : cases) {
        QDir(data("Backups")).removeRecursively();
        write("Backups/" + autoName(clock), c.bytes);
        const QList<AutoBackup::Entry> entries = AutoBackup::entries();
        // Tests whether widgets holds a value, not whether it is above zero: a case with 0 still
        // expects one entry, and nullopt expects none.
        ASSERT_EQ(entries.size(), c.widgets ? 1 : 0) << c.what;
        if (c.widgets) {
            EXPECT_EQ(entries[0].widgets, *c.widgets) << c.what;
            EXPECT_EQ(entries[0].date, good.exportedAt) << c.what;
        }
    }
    // A name that is no real moment was not written by the application.
    QDir(data("Backups")).removeRecursively();
    // Both files hold a sound backup, so the names alone rule them out: the first has a month 13,
    // the second a 29 February in 2025, which is no leap year.
    write("Backups/auto-2025-13-45-999999.qvnlayout", whole);
    write("Backups/auto-2025-02-29-120000.qvnlayout", whole);
    EXPECT_TRUE(AutoBackup::entries().isEmpty());
}
