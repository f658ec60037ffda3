/*
 * Drives ConfigWindowState, and the column arithmetic beside it, through its public calls and then
 * reads back what it decided. StateFixture joins a state to real preferences in a scoped data home
 * and gives it a clock moved by hand, so the delays before a sheet opens cost no waiting.
 * Selections, pane names, notices and search hits go in; the selection, the stored page and the
 * open sheets come out. The rules for sheets are set before a test calls appear, and time then
 * passes in advance. The last test alone uses the default scheduler and real time.
 */
#include "support/TestEnv.h"
#include "model/NoticeHub.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/window/ConfigColumns.h"
#include "ui/window/ConfigWindowState.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using Kind = ConfigSection::Kind;
using Sheet = ConfigWindowState::Sheet;

namespace {

// A clock the test moves by hand: steps run when their time has come.
struct ManualScheduler {
    // A due time in milliseconds on the manual clock, not a delay, so steps added at different
    // moments can be compared directly.
    struct Step {
        int at;
        std::function<void()> run;
    };
    int now = 0;
    QList<Step> steps;
    // The returned function holds a pointer to this scheduler, so the scheduler must stay in place
    // for as long as the state may call it.
    ConfigWindowState::Scheduler bind()
    {
        // The due time is fixed when the step is added: a delay of 350 asked for at 200 falls due
        // at 550.
        return [this](int ms, std::function<void()> step) { steps.append({now + ms, std::move(step)}); };
    }
    // Runs what falls due up to and including now + ms, earliest first. Steps added by a running
    // step count too: from 0, advance(1000) runs a step at 350, and if that one asks for 450 more,
    // the new step runs at 800 in the same call.
    void advance(int ms)
    {
        const int until = now + ms;
        for (;;) {
            // Searched afresh on each pass, because the step just run may have added an earlier
            // one. min_element gives the first of equals, so steps due together run in the order
            // they were added.
            auto next = std::min_element(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
            if (next == steps.end() || next->at > until)
                break;
            // The clock stands at the step's own time while it runs; otherwise delays it asks for
            // would be counted from the end of the advance.
            now = next->at;
            // Taken out of the list before it is called: the step may append to the list, which
            // can move the elements and leave the iterator dangling.
            auto run = std::move(next->run);
            steps.erase(next);
            run();
        }
        // Reached even when nothing ran, so short advances add up: 449 and then 1 make 450.
        now = until;
    }
};

// Member order matters here. Preferences need the data home, settings and sidebar need the
// preferences, and the state comes last because it is built from all of them. Destruction runs
// backwards, so the state goes before the clock and flags that its callbacks reach.
struct StateFixture {
    // Without a section this is an ordinary window; with one, the window is static and tied to
    // that section.
    explicit StateFixture(std::optional<ConfigSection> staticSection = std::nullopt)
        : state(prefs, &settings, sidebar, staticSection)
    {
        state.setScheduler(clock.bind());
        // These callbacks read the fixture's fields when they are called, so a test can set
        // missing, whatsNew or notice after construction and still be heard.
        rules.available = [this](Sheet s) { return !missing.contains(int(s)); };
        rules.whatsNewPending = [this] { return whatsNew; };
        rules.brimletPending = [this] { return brimlet; };
        rules.halyardPending = [this] { return halyard; };
        rules.dueNotice = [this] { return notice; };
        state.setSheetRules(rules);
    }
    // Lists the open sheets in the order of their enum values, not the order they opened in. A
    // notice is not among them; tests ask noticeShown for that.
    QList<Sheet> shown() const
    {
        QList<Sheet> out;
        for (int i = 0; i < ConfigWindowState::sheetCount; ++i)
            if (state.isShown(Sheet(i)))
                out.append(Sheet(i));
        return out;
    }
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/p.json")};
    AppSettings settings{prefs, {}};
    SidebarPrefs sidebar{&prefs};
    ManualScheduler clock;
    ConfigWindowState::SheetRules rules;
    // Sheets this run pretends not to have, as enum values; left alone, every sheet is available.
    QSet<int> missing;
    bool whatsNew = false, brimlet = false, halyard = false;
    std::optional<QString> notice;
    ConfigWindowState state;
};

// Read straight from the preferences, so the tests see what was stored and not just what the state
// remembers.
const QString kPage = QStringLiteral("quorvane.settings.page");

} // namespace

// Below 980 the sidebar is 216 wide. From 980 it takes the window width less 640, up to 372: 994
// gives 354, 1012 gives 372, and 1600 still gives 372. The rows sit on both sides of each change.
TEST(ConfigColumns, SidebarWidthAndDensityFollowTheWindowWidth)
{
    using D = ConfigColumns::SidebarDensity;
    const struct {
        qreal window, sidebar;
        D density;
    } cases[] = {{979.5, 216, D::narrow}, {980, 340, D::regular}, {994, 354, D::regular}, {995, 355, D::wide},
                 {1012, 372, D::wide},    {1600, 372, D::wide},   {800, 216, D::narrow}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigColumns::sidebarWidth(c.window), c.sidebar) << c.window;
        // Density follows the sidebar's width, not the window's: 354 is still regular and 355 is
        // wide.
        EXPECT_EQ(ConfigColumns::density(ConfigColumns::sidebarWidth(c.window)), c.density) << c.window;
    }
}

// Names are matched by exact case, so "lock" is the lock screen while "Lock" becomes a widget of
// that name. With no flag, or a flag with nothing after it, the clock widget is chosen; when the
// flag is repeated, the first one counts.
TEST(ConfigWindowState, LaunchSectionReadsTheFirstOpenPaneArgument)
{
    const struct {
        QStringList args;
        ConfigSection want;
    } cases[] = {
        {{"quorvane"}, ConfigSection::widget("clock")},
        {{"quorvane", "--open-pane"}, ConfigSection::widget("clock")},
        {{"quorvane", "--open-pane", "lock"}, ConfigSection::of(Kind::lockScreen)},
        {{"quorvane", "--open-pane", "general"}, ConfigSection::of(Kind::general)},
        {{"quorvane", "--open-pane", "appearance"}, ConfigSection::of(Kind::appearance)},
        {{"quorvane", "--open-pane", "Lock"}, ConfigSection::widget("Lock")},
        {{"quorvane", "--open-pane", "weather", "--open-pane", "lock"}, ConfigSection::widget("weather")},
        {{"quorvane", "--open-pane", "../../etc"}, ConfigSection::widget("../../etc")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigWindowState::launchSection(c.args), c.want) << c.args.join(' ').toStdString();
}

TEST(ConfigWindowState, SelectKeepsItsInvariants)
{
    // One fixture serves all rows, so the stored page carries over. Appearance and layouts are
    // pages of general: they select general and store "look" or "layouts". The later rows leave
    // "layouts" as it was.
    StateFixture f;
    const QUuid id = QUuid::createUuid();
    const struct {
        ConfigSection section;
        std::optional<QUuid> instance;
        ConfigSection selection;
        QString page;
    } cases[] = {
        {ConfigSection::of(Kind::appearance), id, ConfigSection::of(Kind::general), "look"},
        {ConfigSection::of(Kind::layouts), std::nullopt, ConfigSection::of(Kind::general), "layouts"},
        {ConfigSection::widget("weather"), std::nullopt, ConfigSection::widget("weather"), "layouts"},
        {ConfigSection::widget("timer"), id, ConfigSection::widget("timer"), "layouts"},
        {ConfigSection::of(Kind::about), std::nullopt, ConfigSection::of(Kind::about), "layouts"},
    };
    for (const auto& c : cases) {
        // Each pass first opens a stack and highlights a hit, so that select has a detail to clear
        // and a highlight it must leave alone.
        f.state.openSearchResult({SidebarSearchResult::Stack{QUuid::createUuid()}, "s", "", "", {}});
        ASSERT_TRUE(f.state.stackInDetail());
        f.state.setWidgetQuery("we");
        f.state.moveSearch(1, {{ConfigSection::widget("weather"), "Weather", "", "weather", {}}});
        f.state.select(c.section, c.instance);
        EXPECT_EQ(f.state.selection(), c.selection);
        // Asked of the class, not of this state: the last selection is not tied to one window.
        EXPECT_EQ(ConfigWindowState::lastSelection(), c.selection);
        // The instance is replaced on each selection, also by none: the second row clears the id
        // left by the first.
        EXPECT_EQ(f.state.focusInstance(), c.instance);
        EXPECT_FALSE(f.state.stackInDetail());
        EXPECT_FALSE(f.state.customEditRequest());
        EXPECT_EQ(f.prefs.stringValue(kPage), c.page);
        EXPECT_EQ(f.state.widgetQuery(), "we"); // the search owns its text and highlight
        EXPECT_TRUE(f.state.searchSelection());
    }
    EXPECT_TRUE(f.sidebar.lastUsed().contains("weather"));
    // Looks at the stored map as well, which shows that use is written to the preferences and not
    // kept in memory alone.
    EXPECT_TRUE(f.prefs.object(SidebarPrefs::lastUsedKey).toMap().contains("timer"));
}

TEST(ConfigWindowState, TheLockScreenIntroIsOfferedOnceAfterItsDelay)
{
    StateFixture f;
    f.state.select(ConfigSection::of(Kind::lockScreen));
    EXPECT_TRUE(f.settings.hasSeenLockScreenIntro()); // stored before the sheet shows
    f.clock.advance(200);
    // Choosing the section again must not restart the delay. The first choice at 0 is due at 350,
    // which is 200 + 150; a restart here would move it to 550 and the check after the next advance
    // would fail.
    f.state.select(ConfigSection::of(Kind::lockScreen));
    EXPECT_FALSE(f.state.isShown(Sheet::lockScreenIntro));
    f.clock.advance(150);
    EXPECT_TRUE(f.state.isShown(Sheet::lockScreenIntro));
    f.state.closeSheet(Sheet::lockScreenIntro);
    // Long enough for a step left by the second choice to fall due, so this also shows that it
    // opens nothing again.
    f.clock.advance(1000);
    EXPECT_EQ(f.shown(), QList<Sheet>{});

    StateFixture seen;
    seen.settings.setHasSeenLockScreenIntro(true);
    seen.state.select(ConfigSection::of(Kind::lockScreen));
    seen.clock.advance(1000);
    EXPECT_FALSE(seen.state.isShown(Sheet::lockScreenIntro));

    // A build without the intro neither shows it nor stores it as seen.
    StateFixture lacking;
    lacking.missing.insert(int(Sheet::lockScreenIntro));
    lacking.state.select(ConfigSection::of(Kind::lockScreen));
    lacking.clock.advance(1000);
    EXPECT_FALSE(lacking.state.isShown(Sheet::lockScreenIntro));
    EXPECT_FALSE(lacking.settings.hasSeenLockScreenIntro());
}

// Matching is by exact case: "energy" opens a page of general, "Energy" changes nothing. A widget
// name such as "clock" is not in the table either, although launchSection would take it.
TEST(ConfigWindowState, OpenPaneKnowsItsTableOnly)
{
    const struct {
        QString name;
        std::optional<ConfigSection> selection;
        QString page;
    } cases[] = {
        {"energy", ConfigSection::of(Kind::general), "app"},
        {"appearance", ConfigSection::of(Kind::general), "look"},
        {"layouts", ConfigSection::of(Kind::general), "layouts"},
        {"lockScreen", ConfigSection::of(Kind::lockScreen), ""},
        {"stacks", ConfigSection::of(Kind::stacks), ""},
        {"custom", ConfigSection::of(Kind::custom), ""},
        {"updates", ConfigSection::of(Kind::updates), ""},
        {"about", ConfigSection::of(Kind::about), ""},
        {"Energy", std::nullopt, ""},
        {"clock", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // A new fixture for each row, so a page stored by one row cannot pass for the result of
        // the next.
        StateFixture f;
        f.state.setInitialSelection(ConfigSection::widget("notes"));
        f.state.openPane(c.name);
        // No expected selection means that the pane name was refused and the initial "notes" must
        // still stand.
        EXPECT_EQ(f.state.selection(), c.selection.value_or(ConfigSection::widget("notes"))) << c.name.toStdString();
        EXPECT_EQ(f.prefs.stringValue(kPage), c.page) << c.name.toStdString();
    }
}

// The kind decides whether anything is selected; the id only decides the focus. A bad id therefore
// still selects weather, without an instance. The type must be looked at before converting, since
// a QVariant holding 7 turns into the string "7" and would select a widget of that name.
TEST(ConfigWindowState, NoticePayloadsOfTheWrongShapeAreIgnored)
{
    const QString uuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const struct {
        QString name;
        QVariantMap info;
        ConfigSection selection;
        std::optional<QUuid> focus;
    } cases[] = {
        {Notices::selectWidget, {{"kind", "weather"}, {"id", uuid}}, ConfigSection::widget("weather"), QUuid(uuid)},
        {Notices::selectWidget, {{"kind", "weather"}, {"id", "not-an-id"}}, ConfigSection::widget("weather"), std::nullopt},
        {Notices::selectWidget, {{"kind", "weather"}, {"id", 42}}, ConfigSection::widget("weather"), std::nullopt},
        {Notices::selectWidget, {{"kind", 7}}, ConfigSection::widget("notes"), std::nullopt},
        {Notices::selectWidget, {}, ConfigSection::widget("notes"), std::nullopt},
        {Notices::selectGlass, {}, ConfigSection::of(Kind::general), std::nullopt},
        {Notices::openLockScreen, {}, ConfigSection::of(Kind::lockScreen), std::nullopt},
        {Notices::openCustomWidgets, {}, ConfigSection::of(Kind::custom), std::nullopt},
        {Notices::openPane, {{"pane", "stacks"}}, ConfigSection::of(Kind::stacks), std::nullopt},
        {Notices::openPane, {{"pane", 3}}, ConfigSection::widget("notes"), std::nullopt},
        {Notices::openPane, {}, ConfigSection::widget("notes"), std::nullopt},
    };
    for (const auto& c : cases) {
        StateFixture f;
        f.state.setInitialSelection(ConfigSection::widget("notes"));
        f.state.handleNotice(c.name, c.info);
        EXPECT_EQ(f.state.selection(), c.selection) << c.name.toStdString();
        // An unreadable id must come out as no focus, not as the null QUuid that parsing it
        // yields.
        EXPECT_EQ(f.state.focusInstance(), c.focus) << c.name.toStdString();
    }
    StateFixture guide;
    guide.state.handleNotice(Notices::openGuide, {});
    EXPECT_TRUE(guide.state.isShown(Sheet::firstRunGuide));
    // What's New asked for, seen or not; over the guide it waits.
    guide.state.handleNotice(Notices::openWhatsNew, {});
    EXPECT_FALSE(guide.state.isShown(Sheet::whatsNew));
    // The pending flag stays false here, so a notice opens What's New whether or not the rules
    // call it pending.
    StateFixture whatsNew;
    int changes = 0;
    QObject::connect(&whatsNew.state, &ConfigWindowState::sheetsChanged, [&] { ++changes; });
    for (int i = 0; i < 20; ++i)
        whatsNew.state.handleNotice(Notices::openWhatsNew, {});
    EXPECT_TRUE(whatsNew.state.isShown(Sheet::whatsNew));
    EXPECT_EQ(changes, 1) << "twenty asks open one What's New";
}

TEST(ConfigWindowState, TheSearchHighlightStopsAtTheEndsAndReturnOpensIt)
{
    StateFixture f;
    const QUuid stack = QUuid::createUuid(), custom = QUuid::createUuid();
    // One hit for each sort of destination, since opening a section, a custom widget and a stack
    // leaves different state behind.
    const QList<SidebarSearchResult> hits{{ConfigSection::widget("clock"), "Clock", "", "clock", {}},
                                          {SidebarSearchResult::Custom{custom}, "Mine", "", "", {}},
                                          {SidebarSearchResult::Stack{stack}, "A · B", "", "layouts", {}}};
    f.state.setWidgetQuery("c");
    // With no hits neither call has anything to act on, and false tells the caller so.
    EXPECT_FALSE(f.state.moveSearch(1, {}));
    EXPECT_FALSE(f.state.openWithReturn({}));
    EXPECT_TRUE(f.state.moveSearch(-1, hits));
    EXPECT_EQ(f.state.searchSelection(), hits[2].destination); // nothing highlighted: Up takes the last
    f.state.moveSearch(1, hits);
    EXPECT_EQ(f.state.searchSelection(), hits[2].destination); // no wrap
    // Three steps up from index 2 go to 1, to 0, and then stay at 0.
    f.state.moveSearch(-1, hits);
    f.state.moveSearch(-1, hits);
    f.state.moveSearch(-1, hits);
    EXPECT_EQ(f.state.searchSelection(), hits[0].destination);
    // New text means new hits, so the old highlight is dropped.
    f.state.setWidgetQuery("cl");
    EXPECT_FALSE(f.state.searchSelection());
    EXPECT_TRUE(f.state.openWithReturn(hits)); // nothing highlighted: the first hit
    EXPECT_EQ(f.state.selection(), ConfigSection::widget("clock"));
    EXPECT_EQ(f.state.searchSelection(), hits[0].destination);
    // From the first hit down to the second, so Return now opens the custom widget and asks for
    // its editor.
    f.state.moveSearch(1, hits);
    f.state.openWithReturn(hits);
    EXPECT_EQ(f.state.selection(), ConfigSection::of(Kind::custom));
    EXPECT_EQ(f.state.customEditRequest(), custom);
    // Opening a stack must withdraw the edit request left by the custom hit, or both details would
    // be asked for at once.
    f.state.openSearchResult(hits[2]);
    EXPECT_EQ(f.state.selection(), ConfigSection::of(Kind::stacks));
    EXPECT_EQ(f.state.stackInDetail(), stack);
    EXPECT_FALSE(f.state.customEditRequest());
    EXPECT_EQ(f.state.widgetQuery(), "cl");
}

TEST(ConfigWindowState, TheOneTimeSheetsFollowTheirOrder)
{
    // Guide not seen: the guide, even with What's New pending; finishing it
    // brings What's New after 0.35 s and nothing else.
    {
        StateFixture f;
        f.whatsNew = true;
        f.state.appear();
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::firstRunGuide});
        // Finishing also leaves the window on the general section's "look" page and marks the menu
        // hint as pending, before any time has passed.
        f.state.finishGuide(true);
        EXPECT_EQ(f.state.selection(), ConfigSection::of(Kind::general));
        EXPECT_EQ(f.prefs.stringValue(kPage), "look");
        EXPECT_TRUE(f.prefs.boolValue("quorvane.menuHint.pending"));
        EXPECT_TRUE(f.settings.hasSeenGuide());
        f.clock.advance(350);
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::whatsNew});
        f.clock.advance(1000);
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::whatsNew});
    }
    // What's New, then both promotions 0.45 s apart, then the notice check.
    {
        StateFixture f;
        f.settings.setHasSeenGuide(true);
        f.whatsNew = f.brimlet = f.halyard = true;
        f.notice = "n1";
        f.state.setInitialSelection(ConfigSection::widget("notes"));
        f.state.appear();
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::whatsNew});
        // The wait for the next sheet starts at the close. Closed at 0, the first promotion comes
        // at 450; closed there, the second comes at 900.
        f.state.closeSheet(Sheet::whatsNew);
        f.clock.advance(449);
        EXPECT_EQ(f.shown(), QList<Sheet>{});
        f.clock.advance(1);
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::brimletPromo});
        f.state.closeSheet(Sheet::brimletPromo);
        f.clock.advance(450);
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::halyardPromo});
        f.state.closeSheet(Sheet::halyardPromo);
        f.clock.advance(1000);
        EXPECT_FALSE(f.state.noticeShown()); // a root that showed another sheet shows no notice
        EXPECT_TRUE(f.state.sawOtherSheet());
    }
    // Nothing pending: the notice at once; the glass intro waits for idle.
    {
        StateFixture f;
        f.settings.setHasSeenGuide(true);
        f.notice = "n1";
        f.state.setInitialSelection(ConfigSection::of(Kind::general));
        f.state.appear();
        // The notice is not counted as another sheet, which is why otherSheetOpen stays false
        // while it is up.
        EXPECT_EQ(f.state.noticeShown(), std::optional<QString>("n1"));
        EXPECT_FALSE(f.state.otherSheetOpen());
        // The glass intro's delay passes while the notice is open, and the intro does not open
        // over it.
        f.clock.advance(700);
        EXPECT_EQ(f.shown(), QList<Sheet>{});
        f.state.closeNotice();
        // Going to a widget and back to appearance asks for the intro again; with the notice
        // closed, it opens 700 later.
        f.state.select(ConfigSection::widget("weather"));
        f.state.select(ConfigSection::of(Kind::appearance));
        f.clock.advance(700);
        EXPECT_EQ(f.shown(), QList<Sheet>{Sheet::glassIntro});
    }
    // Sheets this build lacks are skipped: nothing stored, the sequence goes on.
    {
        StateFixture f;
        f.missing = {int(Sheet::firstRunGuide), int(Sheet::whatsNew), int(Sheet::brimletPromo), int(Sheet::glassIntro)};
        f.whatsNew = f.brimlet = true;
        f.notice = "n2";
        // A missing guide must not be stored as seen. Since no sheet was really shown on the way,
        // the notice is still allowed at 450.
        f.state.appear();
        EXPECT_FALSE(f.settings.hasSeenGuide());
        EXPECT_EQ(f.shown(), QList<Sheet>{});
        f.clock.advance(450);
        EXPECT_EQ(f.state.noticeShown(), std::optional<QString>("n2"));
    }
    // A static window starts nothing by itself.
    {
        StateFixture f(ConfigSection::of(Kind::lockScreen));
        f.whatsNew = true;
        f.notice = "n3";
        f.state.appear();
        // Longer than the other delays in this test, with an unseen guide, What's New and a notice
        // all waiting.
        f.clock.advance(2000);
        EXPECT_EQ(f.shown(), QList<Sheet>{});
        EXPECT_FALSE(f.state.noticeShown());
        EXPECT_EQ(f.state.effectiveSection(), ConfigSection::of(Kind::lockScreen));
    }
}

// Built without the fixture because the state has to be deleted while its steps are pending, with
// the preferences it refers to still alive.
TEST(ConfigWindowState, ADeferredStepNeverOutlivesTheWindow)
{
    test::ScopedDataHome home;
    Preferences prefs(home.configDir() + QStringLiteral("/p.json"));
    AppSettings settings(prefs, {});
    SidebarPrefs sidebar(&prefs);
    QPointer<ConfigWindowState> state = new ConfigWindowState(prefs, &settings, sidebar);
    ConfigWindowState::SheetRules rules;
    // Both sheets must be available, so that the calls below have something to schedule.
    rules.available = [](Sheet) { return true; };
    state->setSheetRules(rules);
    state->select(ConfigSection::of(Kind::lockScreen)); // the default scheduler, bound to the state
    state->presentGlassIntroSoon();
    delete state;
    // Runs the event loop past the 350 and 700 ms delays. A step that had outlived the state would
    // run on a deleted object here.
    QTest::qWait(800); // the steps were dropped with their window
    EXPECT_TRUE(state.isNull());
}
