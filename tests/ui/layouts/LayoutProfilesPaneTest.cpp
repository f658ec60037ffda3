/*
 * Drives the real LayoutProfilesPane over temporary stores and checks both the widgets and what
 * lands in the stores. A test usually acts through the pane, by calling its methods or clicking
 * children found by object name, and then reads the profile store, rule store or coordinator
 * behind it. Where a test writes to a store directly, it calls refresh() or builds a new pane
 * before reading the widgets. Redrawn widgets are deleted later through the event loop, so helpers
 * that look up labels flush those deletions first. Several tests pair a hand-made choice, which
 * pauses the rules, with a rule that covers the present time.
 */
#include "ui/layouts/LayoutProfilesPane.h"

#include "layouts/LayoutProfileStore.h"
#include "layouts/SmartLayoutCoordinator.h"
#include "layouts/SmartLayoutRuleStore.h"
#include "layouts/SmartLayoutStatusShare.h"
#include "settings/ProcessBridge.h"
#include "model/GridStore.h"
#include "ui/layouts/LayoutPaneModel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qv {
namespace {

// A live page over temporary stores.
struct Page {
    // Member order matters: members are built from top to bottom and destroyed in reverse. The
    // temporary stores come first, the handles into them next, and the pane that uses both last,
    // so nothing is destroyed while the pane still needs it.
    std::unique_ptr<TemporaryLayoutStores> temporary = LayoutProfilesPane::temporaryStores();
    LayoutsPaneStores stores = LayoutProfilesPane::storesOf(*temporary);
    LayoutProfilesPane pane{stores, Theme::appChrome(), false, true, false};

    // Asks the store and not the widgets, so it shows what was really kept, in store order.
    QStringList names() const
    {
        QStringList out;
        for (const LayoutProfile& p : stores.profiles->profiles())
            out << p.name;
        return out;
    }
    // Throws when the name is absent, which GoogleTest reports as a failure of the calling test,
    // so callers need no check of their own.
    const LayoutProfile& profile(const QString& name) const
    {
        for (const LayoutProfile& p : stores.profiles->profiles())
            if (p.name == name)
                return p;
        throw std::runtime_error("no such profile");
    }
    // Returns void because ASSERT_TRUE needs that. click() runs the connected handlers before it
    // returns, so callers can check the result straight away.
    void confirm() const
    {
        ASSERT_TRUE(pane.alert());
        pane.alert()->findChild<QPushButton*>(QStringLiteral("alertConfirm"))->click();
    }
};

TEST(LayoutProfilesPane, BlankNamesCreateNewProfileThenNewProfile2)
{
    Page page;
    page.pane.newProfileField()->setText(QStringLiteral("   "));
    // Creating clears the field, so the second call starts from an empty text where the first had
    // blanks. Both end up with the stock name, and the second gets a number because the first one
    // has taken it.
    page.pane.createProfile();
    EXPECT_TRUE(page.pane.newProfileName().isEmpty());
    page.pane.createProfile();
    EXPECT_EQ(page.names(), (QStringList{QStringLiteral("Default"), QStringLiteral("New Profile"), QStringLiteral("New Profile 2")}));
    // The newest profile becomes the active one.
    EXPECT_EQ(page.stores.profiles->activeProfileID(), page.profile(QStringLiteral("New Profile 2")).id);
}

TEST(LayoutProfilesPane, RenameToBlanksChangesNothingAndClosesTheAlert)
{
    Page page;
    page.stores.coordinator->createProfile(QStringLiteral("Work"));
    // A copy, so the old time stamp is still there to compare after the rename.
    const LayoutProfile before = page.profile(QStringLiteral("Work"));
    page.pane.askRename(before.id);
    ASSERT_TRUE(page.pane.alertField());
    EXPECT_EQ(page.pane.alertField()->text(), QStringLiteral("Work"));
    page.pane.alertField()->setText(QStringLiteral(" \n "));
    page.confirm();
    // An unchanged time stamp shows that the profile was not rewritten, which comparing names
    // alone would miss if the old name had been saved again.
    EXPECT_EQ(page.profile(QStringLiteral("Work")).updatedAt, before.updatedAt);
    // Passes whether the closed alert is already gone or merely hidden.
    EXPECT_FALSE(page.pane.alert() && page.pane.alert()->isVisible());

    page.pane.askRename(before.id);
    // Names collide without regard to case: "default" meets the existing "Default" and is stored
    // as "default 2", keeping the typed case.
    page.pane.alertField()->setText(QStringLiteral("default"));
    page.confirm();
    EXPECT_EQ(page.names().last(), QStringLiteral("default 2"));
}

TEST(LayoutProfilesPane, DefaultOffersNoDeleteAndDeletingTheActiveBringsDefaultBack)
{
    Page page;
    page.stores.coordinator->createProfile(QStringLiteral("Work"));
    const QUuid work = page.profile(QStringLiteral("Work")).id;
    // Gives the deletion below a rule that targets the profile, so the empty rule list at the end
    // has something to prove.
    SmartLayoutRule toWork = LayoutPaneModel::newRule(work);
    page.stores.rules->add(toWork);
    page.pane.refresh();
    // The menu of the default profile ends after Duplicate, with neither the delete entry nor the
    // "-" that comes before it in other menus.
    EXPECT_EQ(page.pane.profileMenuTitles(LayoutProfile::defaultID()),
              (QStringList{QStringLiteral("Rename…"), QStringLiteral("Duplicate")}));
    EXPECT_EQ(page.pane.profileMenuTitles(work),
              (QStringList{QStringLiteral("Rename…"), QStringLiteral("Duplicate"), QStringLiteral("-"), QStringLiteral("Delete…")}));

    page.pane.askDeleteProfile(work);
    page.confirm();
    // Confirming removes the profile and the rule that pointed at it, and leaves Default active,
    // so neither the active id nor a rule refers to a profile that is gone.
    EXPECT_EQ(page.names(), QStringList{QStringLiteral("Default")});
    EXPECT_EQ(page.stores.profiles->activeProfileID(), LayoutProfile::defaultID());
    EXPECT_TRUE(page.stores.rules->rules().isEmpty());
}

TEST(LayoutProfilesPane, SavedRulesReplaceTheirOwnOrComeLast)
{
    Page page;
    const QUuid active = page.stores.profiles->activeProfileID();
    SmartLayoutRule first = LayoutPaneModel::newRule(active);
    SmartLayoutRule second = LayoutPaneModel::ideaRule(LayoutPaneModel::Idea::app, active);
    page.pane.storeRule(first);
    page.pane.storeRule(second);
    // The local copy keeps its id, so storing it again replaces the first rule at its old position
    // and does not append a third.
    first.name = QStringLiteral("Mornings");
    page.pane.storeRule(first);
    // Asserted, not expected, because the index accesses below would be out of range on a shorter
    // list.
    ASSERT_EQ(page.stores.rules->rules().size(), 2);
    EXPECT_EQ(page.stores.rules->rules()[0].name, QStringLiteral("Mornings"));
    EXPECT_EQ(page.stores.rules->rules()[1].id, second.id);

    // A rule for a profile that is gone still has its row, which says so.
    SmartLayoutRule orphan = LayoutPaneModel::newRule(QUuid::createUuid());
    page.stores.rules->add(orphan);
    page.pane.refresh();
    QStringList details;
    // Collects the text of the detail lines, which also goes into the failure message to show what
    // the page held instead.
    for (QLabel* l : page.pane.findChildren<QLabel*>(QStringLiteral("ruleDetail")))
        details << l->text();
    EXPECT_TRUE(details.contains(QStringLiteral("09:00–17:00 → Missing profile"))) << details.join('|').toStdString();
}

TEST(LayoutProfilesPane, AnIdeaOpensTheEditorAndCancelStoresNothing)
{
    Page page;
    page.pane.refresh();
    // The number in the object name is the idea's position, and position 2 is the display idea, as
    // the name and trigger checks below confirm.
    auto* idea = page.pane.findChild<QAbstractButton*>(QStringLiteral("idea2"));
    ASSERT_TRUE(idea);
    idea->click();
    ASSERT_TRUE(page.pane.editor());
    EXPECT_EQ(page.pane.editor()->draft().rule().name, QStringLiteral("At the desk"));
    EXPECT_EQ(page.pane.editor()->draft().rule().trigger, SmartLayoutRule::Trigger::display);
    EXPECT_EQ(page.pane.editor()->draft().rule().profileID, page.stores.profiles->activeProfileID());
    // The draft lives in the editor until it is saved, so closing without saving leaves the rule
    // store empty and the ideas on the page.
    page.pane.editor()->reject();
    EXPECT_TRUE(page.stores.rules->rules().isEmpty());
    EXPECT_TRUE(page.pane.findChild<QWidget*>(QStringLiteral("idea0")));
}

TEST(LayoutProfilesPane, APictureHasLookAlikesAndLeavesNoFiles)
{
    // Lives outside the inner block so the path can still be checked after the pane has been
    // destroyed.
    QString folder;
    {
        // The caller owns the returned page. The test holds no stores of its own, so the folder's
        // life is tied to the page, and destroying the page must remove it.
        std::unique_ptr<LayoutProfilesPane> pane(LayoutProfilesPane::makePage(Theme::appChrome(), false));
        folder = QFileInfo(pane->stores().profiles->fileURL()).path();
        EXPECT_TRUE(pane->snapshotMode());
        EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("fauxTextField")));
        // The real field has been replaced by a drawn look-alike, so the accessor returns null.
        // Code that handles such a page must not use it unchecked.
        EXPECT_FALSE(pane->newProfileField());
        EXPECT_TRUE(pane->findChildren<QToolButton*>().isEmpty());
        // The size must be set before the image is made, because the image copies the pane's size
        // and render() paints into it.
        pane->resize(412, pane->sizeHint().height());
        QImage image(pane->size(), QImage::Format_ARGB32_Premultiplied);
        pane->render(&image);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(LayoutProfilesPane, HostileNamesStayOnePlainLine)
{
    Page page;
    // Three kinds of awkward input: a name of 10000 wide letters, one that looks like markup, and
    // one written from right to left.
    for (const QString& name : {QString(10000, QLatin1Char('W')), QStringLiteral("<b>x</b>"), QStringLiteral("עבודה ومكتب")})
        page.stores.coordinator->createProfile(name);
    page.pane.refresh();
    page.pane.resize(412, 800);
    page.pane.adjustSize();
    for (QWidget* row : page.pane.findChildren<QWidget*>()) {
        if (!row->objectName().startsWith(QStringLiteral("profileRow")))
            continue;
        // The limit is on the height a row asks for. A row that wrapped the long name would ask
        // for many lines and exceed it.
        EXPECT_LT(row->sizeHint().height(), 80) << row->objectName().toStdString();
    }
    // Without this check the loop below would pass on a page with no labels at all.
    EXPECT_TRUE(page.pane.findChildren<QLabel*>().size() > 0);
    for (QLabel* l : page.pane.findChildren<QLabel*>())
        EXPECT_NE(l->textFormat(), Qt::RichText);
}

TEST(LayoutProfilesPane, AProfileFileOfANewerVersionIsShownButNotChanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout-profiles.json"));
    GridStore grid(dir.filePath(QStringLiteral("grid.json")));
    {
        // The inner block ends the seeding store before its file is edited, so it cannot write
        // over the edit.
        LayoutProfileStore seed(path, grid.layout());
        seed.createProfile(QStringLiteral("Work"), grid.layout());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Covers both spellings, with and without a space after the colon. Only the one present in the
    // file matches, and the other call changes nothing.
    text.replace("\"version\": 1", "\"version\": 99");
    text.replace("\"version\":1", "\"version\":99");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    LayoutProfileStore profiles(path, grid.layout());
    // Everything below depends on this: if the newer version were not recognised, the rename would
    // be an ordinary one.
    ASSERT_TRUE(profiles.isReadOnly());
    SmartLayoutRuleStore rules(dir.filePath(QStringLiteral("smart-layout-rules.json")));
    // The coordinator and the pane work on the objects declared above them, which are destroyed
    // later because locals go in reverse order.
    SmartLayoutCoordinator coordinator(profiles, rules, grid);
    LayoutProfilesPane pane({&profiles, &rules, &coordinator, &grid}, Theme::appChrome(), false, true, false);
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("profile1")).size(), 1);
    // Index 1 is Work, the profile seeded after the default one.
    pane.askRename(profiles.profiles()[1].id);
    pane.alertField()->setText(QStringLiteral("Office"));
    pane.alert()->findChild<QPushButton*>(QStringLiteral("alertConfirm"))->click();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compares the whole file with the edited bytes, so even a rewrite with the same meaning but
    // other formatting would fail.
    EXPECT_EQ(after.readAll(), text);
}

// A rule saved while a hand-made choice pauses the rules says why it waits,
// in the editor and on the page; a rule that switches at launch shows on the
// page as any rule's switch does.
TEST(LayoutProfilesPane, APausedRuleSaysWhyAndALaunchSwitchShows)
{
    const QTime wall = QTime::currentTime(); // read once: two reads may straddle an hour's turn
    const int now = wall.hour() * 60 + wall.minute();
    auto covering = [now](const QUuid& target) {
        SmartLayoutRule rule = LayoutPaneModel::newRule(target);
        // The window reaches an hour to either side of now and may cross midnight. Adding 1440
        // first keeps the remainder from going negative: at 00:30, now is 30, the start is (30 +
        // 1440 - 60) % 1440 = 1410, or 23:30, and the end is 90, or 01:30.
        rule.startMinute = (now + 1440 - 60) % 1440;
        rule.endMinute = (now + 60) % 1440;
        return rule;
    };
    auto statusText = [](const LayoutProfilesPane& pane) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the lines redrawn before
        auto* label = pane.findChild<QLabel*>(QStringLiteral("statusText"));
        return label ? label->text() : QString();
    };
    Page page;
    // Created in the store and not through the page, so it exists without becoming active.
    const QUuid evening = page.stores.profiles->createProfile(QStringLiteral("Evening"), page.stores.grid->layout()).id;
    // The pointer is kept for the whole test, so the pane has to hide and show this one label and
    // not rebuild it on refresh.
    auto* note = page.pane.findChild<QLabel*>(QStringLiteral("pauseNote"));
    ASSERT_TRUE(note);
    page.pane.refresh();
    EXPECT_TRUE(note->isHidden());
    page.pane.activate(evening); // by hand
    // The editor opens during the pause with no rule stored yet, and its note must already explain
    // the wait.
    page.pane.findChild<QAbstractButton*>(QStringLiteral("addRule"))->click();
    ASSERT_TRUE(page.pane.editor());
    EXPECT_FALSE(page.pane.editor()->note()->isHidden());
    EXPECT_TRUE(page.pane.editor()->note()->text().contains(QStringLiteral("wait until"))) << page.pane.editor()->note()->text().toStdString();
    page.pane.editor()->reject();

    // This rule would switch to Default at once, so Evening staying active shows that the pause
    // holds it back.
    page.pane.storeRule(covering(LayoutProfile::defaultID()));
    EXPECT_EQ(page.stores.profiles->activeProfileID(), evening);
    EXPECT_TRUE(statusText(page.pane).startsWith(QStringLiteral("Paused until"))) << statusText(page.pane).toStdString();
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("picked by hand")));

    // The next launch: no pause, the rule switches, and the page says which.
    page.stores.coordinator->stop();
    SmartLayoutCoordinator launched(*page.stores.profiles, *page.stores.rules, *page.stores.grid);
    launched.start();
    EXPECT_EQ(page.stores.profiles->activeProfileID(), LayoutProfile::defaultID());
    // A copy of the handles with one replaced: the new pane shares the profiles and rules but
    // reads its status from the launched coordinator.
    LayoutsPaneStores stores = page.stores;
    stores.coordinator = &launched;
    LayoutProfilesPane again(stores, Theme::appChrome(), false, true, false);
    EXPECT_EQ(statusText(again), QStringLiteral("Work hours → Default"));
    EXPECT_TRUE(again.findChild<QLabel*>(QStringLiteral("pauseNote"))->isHidden());
    launched.stop();
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(LayoutProfilesPane, ARuleCoveringNowSwitchesAtOnceUnlessPaused)
{
    const QTime wall = QTime::currentTime(); // read once: two reads may straddle an hour's turn
    const int now = wall.hour() * 60 + wall.minute();
    auto covering = [now](const QUuid& target) {
        SmartLayoutRule rule = LayoutPaneModel::newRule(target);
        rule.startMinute = (now + 1440 - 60) % 1440;
        // Late in the evening it is the end that wraps: at 23:30, now is 1410 and the end is 1470
        // % 1440 = 30, or 00:30, which is before the start and so spans midnight.
        rule.endMinute = (now + 60) % 1440;
        return rule;
    };
    {
        Page page;
        const QUuid work = page.stores.profiles->createProfile(QStringLiteral("Work"), page.stores.grid->layout()).id;
        // Makes sure Work is not active beforehand, so the later match can only come from storing
        // the rule.
        ASSERT_NE(page.stores.profiles->activeProfileID(), work);
        page.pane.storeRule(covering(work));
        EXPECT_EQ(page.stores.profiles->activeProfileID(), work);
    }
    // A second page with stores of its own, so the first half's rule and active profile do not
    // carry over.
    Page page;
    const QUuid work = page.stores.profiles->createProfile(QStringLiteral("Work"), page.stores.grid->layout()).id;
    // Work is made active first, so the click on Default is a real change. The rule would lead
    // back to Work, which tells a held rule from one that ran.
    page.stores.coordinator->activateProfile(work, true, true);
    page.pane.activate(LayoutProfile::defaultID()); // a click on a row pauses the rules
    page.pane.storeRule(covering(work));
    EXPECT_EQ(page.stores.profiles->activeProfileID(), LayoutProfile::defaultID());
    EXPECT_EQ(page.stores.coordinator->status().kind, SmartLayoutCoordinator::Status::Kind::manualPause);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// With the rules running in the agent, the settings process's page says what
// the agent's rules did, not what its own idle coordinator holds.
TEST(LayoutProfilesPane, TheStatusLineIsTheAgentsWhenTheAgentRunsTheRules)
{
    auto statusText = [](const LayoutProfilesPane& pane) {
        // Runs pending deletions first, since findChild() could otherwise return a label that has
        // been replaced but not yet destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* label = pane.findChild<QLabel*>(QStringLiteral("statusText"));
        return label ? label->text() : QString();
    };
    QTemporaryDir folder;
    // The random suffix gives each run a bridge name of its own, so runs at the same time do not
    // hear each other.
    ProcessBridge bridge(QStringLiteral("io.quorvane.test.p") + QUuid::createUuid().toString(QUuid::Id128));
    SmartLayoutStatusShare agent(folder.filePath(QStringLiteral("smart-layout-status.json")), bridge);
    agent.publish(SmartLayoutCoordinator::Status::appliedRule(QStringLiteral("Work hours"), QStringLiteral("Work")));

    auto temporary = LayoutProfilesPane::temporaryStores();
    LayoutsPaneStores stores = temporary->stores();
    ASSERT_EQ(stores.coordinator->status().kind, SmartLayoutCoordinator::Status::Kind::idle);
    // With no agent status set, the page falls back to its own idle coordinator, although the
    // agent has already published. The unnamed pane lives until the statement ends, and the text
    // comes back by value.
    EXPECT_EQ(statusText(LayoutProfilesPane(stores, Theme::appChrome(), false, true, false)), QStringLiteral("Ready"));
    stores.agentStatus = &agent;
    LayoutProfilesPane pane(stores, Theme::appChrome(), false, true, false);
    EXPECT_EQ(statusText(pane), QStringLiteral("Work hours → Work"));
    EXPECT_EQ(pane.model().status(), agent.status());

    // The agent pauses its rules: the page follows, with the note once a rule waits.
    stores.rules->add(LayoutPaneModel::newRule(LayoutProfile::defaultID()));
    // Fifteen minutes ahead, so the pause is still running when the checks are made.
    agent.publish(SmartLayoutCoordinator::Status::paused(QDateTime::currentDateTime().addSecs(900)));
    pane.refresh();
    EXPECT_TRUE(statusText(pane).startsWith(QStringLiteral("Paused until"))) << statusText(pane).toStdString();
    EXPECT_FALSE(pane.findChild<QLabel*>(QStringLiteral("pauseNote"))->isHidden());
    EXPECT_FALSE(pane.findChild<QWidget*>(QStringLiteral("resume"))->isHidden());
}

// A picture of the page (no program's stores) reads as a newcomer's desktop: the starter widgets in Default.
TEST(LayoutProfilesPane, APicturesPageHoldsTheStarterDesktop)
{
    std::unique_ptr<LayoutProfilesPane> page(LayoutProfilesPane::makePage(Theme::appChrome(), false));
    QStringList lines;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("widgets")))
            lines << label->text();
    // The anchor at the start keeps a count such as 14 from matching. Exactly one label may match,
    // so a single profile holds the four widgets.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^4 widgets · "))).size(), 1) << lines.join(u'|').toStdString();
}

} // namespace
} // namespace qv
