/*
 * Exercises the More page and the banner above the settings tabs by clicking their controls and
 * reading back the stores. Two sets of preferences are in play: the fixture's own file serves the
 * app settings, the agent switch and the banner, while the theme store keeps its outline values in
 * the standard preferences. Changes also travel the other way: a reload of the theme, or a key
 * written or removed by the test, has to show in the page or the banner. The first test covers the
 * pure functions that map stored values to segments.
 */
#include "support/TestEnv.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/design/CustomAIBanner.h"
#include "ui/design/MoreSettingsView.h"
#include "ui/general/AgentModeRow.h"
#include "ui/design/SettingsPane.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The stores of the More page over a private data folder and preferences.
class MorePageTest : public ::testing::Test {
protected:
    // The order matters on destruction, which runs backwards: settings holds a reference to prefs,
    // and prefs, theme and grid use files under home.
    test::ScopedDataHome home;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<ThemeStore> theme;
    std::unique_ptr<GridStore> grid;

    void SetUp() override
    {
        // The standard preferences are static, so without this they could still hold the outline
        // values an earlier test stored.
        Preferences::resetStandard();
        // The theme and grid files are placed in this folder, so it is created before their stores
        // are.
        QDir().mkpath(home.dataDir());
        prefs = std::make_unique<Preferences>(home.path() + QStringLiteral("/prefs.json"));
        settings = std::make_unique<AppSettings>(*prefs, QStringList{});
        theme = std::make_unique<ThemeStore>(home.dataDir() + QStringLiteral("/theme.json"));
        grid = std::make_unique<GridStore>(home.dataDir() + QStringLiteral("/grid.json"));
    }
    void TearDown() override
    {
        // The stores go first, because the theme store works with the standard preferences that
        // are reset after it.
        grid.reset();
        theme.reset();
        Preferences::resetStandard();
    }
    // The page receives plain pointers to the fixture's stores and must be destroyed before them.
    // The agent flag decides whether the agent row is built at all; it does not change the stored
    // choice.
    std::unique_ptr<MoreSettingsView> page(bool agent = false)
    {
        return std::make_unique<MoreSettingsView>(
            MoreSettingsView::Stores{theme.get(), settings.get(), grid.get(), agent}, Theme::windowChrome(false, false), false);
    }
    static QString subtitle(QWidget* row)
    {
        // Relies on the row creating its title label before its note, since labels are found in
        // child order. A row with fewer than two labels yields an empty string.
        const QList<QLabel*> labels = row->findChildren<QLabel*>();
        return labels.size() > 1 ? labels[1]->text() : QString();
    }
};

TEST(MoreSettings, FrameAndColourSegments)
{
    struct Case {
        double width;
        const char* marked;
        bool colourRow;
    };
    // A segment is marked only for a width that equals it: 3 marks "3", while 3.7, 4 and 0.5 mark
    // nothing. The colour row depends on the width alone, so it is shown for those three too and
    // hidden only at 0.
    const Case cases[] = {{0, "0", false}, {1, "1", true}, {3, "3", true}, {3.7, "", true}, {4, "", true}, {0.5, "", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(MoreSettings::frameSelection(c.width), QLatin1String(c.marked)) << c.width;
        EXPECT_EQ(MoreSettings::colourRowShown(c.width), c.colourRow) << c.width;
    }
    EXPECT_EQ(MoreSettings::frameLabel(QStringLiteral("1")), QStringLiteral("Thin"));
    EXPECT_EQ(MoreSettings::frameLabel(QStringLiteral("0")), QStringLiteral("Off"));
    // An unknown colour marks no segment, yet its label still falls back to "Accent", so the two
    // functions differ on the same input.
    EXPECT_EQ(MoreSettings::colourSelection(QStringLiteral("purple")), QString());
    EXPECT_EQ(MoreSettings::colourSelection(QStringLiteral("white")), QStringLiteral("white"));
    EXPECT_EQ(MoreSettings::colourLabel(QStringLiteral("purple")), QStringLiteral("Accent"));
}

TEST_F(MorePageTest, FrameOffHidesTheColourRowAndThinBringsItBack)
{
    // Chosen while the frame is off, to show later that hiding the row does not lose the colour.
    theme->setOutlineColor(QStringLiteral("white"));
    auto view = page();
    EXPECT_TRUE(view->frameColourRow()->isHidden());
    view->frame()->button(QStringLiteral("1"))->click();
    EXPECT_EQ(theme->outlineWidth(), 1);
    // The click has to reach the standard preferences as well as the store's own value.
    EXPECT_EQ(Preferences::standard().doubleValue(QStringLiteral("quorvane.outlineWidth")), 1);
    EXPECT_FALSE(view->frameColourRow()->isHidden());
    EXPECT_EQ(view->frameColour()->selectedValue(), QStringLiteral("white")) << "the colour chosen before";
    view->frame()->button(QStringLiteral("0"))->click();
    EXPECT_TRUE(view->frameColourRow()->isHidden());
}

// Stored values that are no segment: the store's clamp, nothing marked where
// the value is none of the choices; a choice replaces it.
TEST_F(MorePageTest, StoredValuesOutsideTheChoices)
{
    struct Case {
        QVariant stored;
        double width;
        const char* marked;
    };
    // Widths are clamped to 0 to 4, and text that is no usable number counts as 0. So -1 becomes 0
    // and marks "0", and 9 becomes 4, which is no segment; 3.7 is within the range and stays as it
    // is.
    const Case cases[] = {{-1, 0, "0"}, {9, 4, ""}, {QStringLiteral("nan"), 0, "0"}, {3.7, 3.7, ""}};
    for (const Case& c : cases) {
        Preferences::standard().setValue(QStringLiteral("quorvane.outlineWidth"), c.stored);
        // The value was written behind the store's back, so the store has to read it again before
        // a page is built on it.
        theme->reloadFromOtherProcess();
        auto view = page();
        EXPECT_EQ(theme->outlineWidth(), c.width) << c.stored.toString().toStdString();
        EXPECT_EQ(view->frame()->selectedValue(), QLatin1String(c.marked)) << c.stored.toString().toStdString();
        EXPECT_EQ(view->frameColourRow()->isHidden(), c.width == 0);
    }
    Preferences::standard().setValue(QStringLiteral("quorvane.outlineColor"), QStringLiteral("purple"));
    theme->reloadFromOtherProcess();
    auto view = page();
    EXPECT_EQ(view->frameColour()->selectedValue(), QString());
    // The loop left the width at 3.7, with no segment marked; choosing 2 replaces it, and choosing
    // black replaces the unknown colour.
    view->frame()->button(QStringLiteral("2"))->click();
    view->frameColour()->button(QStringLiteral("black"))->click();
    EXPECT_EQ(theme->outlineWidth(), 2);
    EXPECT_EQ(theme->outlineColor(), QStringLiteral("black"));
}

TEST_F(MorePageTest, SwitchesWriteTheirStores)
{
    auto view = page();
    SettingsToggleRow* exact = view->exactRow();
    EXPECT_EQ(subtitle(exact), MoreSettings::exactNote(false));
    exact->toggle()->click();
    EXPECT_TRUE(theme->exactColors());
    EXPECT_EQ(subtitle(exact), MoreSettings::exactNote(true)) << "the note follows the switch at once";

    auto* links = view->findChild<SettingsToggleRow*>(QStringLiteral("allowLinks"));
    ASSERT_NE(links, nullptr);
    links->toggle()->click();
    EXPECT_TRUE(settings->allowURLValues());
    // The row is absent because page() was called with the flag off; the next page is built with
    // it on.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("agentMode")), nullptr) << "no agent row without the flag";
    prefs->setValue(QStringLiteral("quorvane.agentMode"), true);
    auto agent = page(true);
    EXPECT_NE(agent->findChild<QWidget*>(QStringLiteral("agentMode")), nullptr);
}

// The agent switch stores at once and offers a restart while the stored
// choice differs from how this process runs.
TEST_F(MorePageTest, AgentRowStoresAtOnceAndOffersARestart)
{
    auto view = page(true);
    auto* row = view->findChild<AgentModeRow*>();
    ASSERT_NE(row, nullptr);
    // Nothing is stored yet, which counts as off, and the page was told that the process does not
    // run split, so the two agree.
    EXPECT_TRUE(row->restartRow()->isHidden());
    auto* toggle = view->findChild<SettingsToggleRow*>(QStringLiteral("agentMode"));
    toggle->toggle()->click();
    EXPECT_TRUE(prefs->boolValue(QStringLiteral("quorvane.agentMode")));
    EXPECT_FALSE(row->restartRow()->isHidden());
    // Going back to the mode the process runs in withdraws the offer, as there is nothing left to
    // apply.
    toggle->toggle()->click();
    EXPECT_FALSE(prefs->boolValue(QStringLiteral("quorvane.agentMode")));
    EXPECT_TRUE(row->restartRow()->isHidden());
    // Running split with the choice off: the restart is offered at once.
    auto split = std::make_unique<MoreSettingsView>(MoreSettingsView::Stores{theme.get(), settings.get(), grid.get(), true, true},
                                                    Theme::windowChrome(false, false), false);
    // The fifth store field says the process runs split while the stored choice is off again from
    // the click above, so they differ without any click on this page.
    EXPECT_FALSE(split->findChild<AgentModeRow*>()->restartRow()->isHidden());
}

TEST_F(MorePageTest, CopyReportFillsTheClipboard)
{
    auto view = page();
    // The clipboard outlives a single test, so a known text goes in first; otherwise an earlier
    // report could pass for this one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view->findChild<QAbstractButton*>(QStringLiteral("copyReport"))->click();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_NE(text, QStringLiteral("before"));
    EXPECT_FALSE(text.isEmpty());
}

// A capture may lack every store: the page makes private ones.
TEST(MoreSettingsView, WithoutStores)
{
    MoreSettingsView view({}, Theme::windowChrome(true, false), false);
    // The page works on its private theme: the colour row reacts to the click, while the standard
    // preferences stay without the key.
    view.frame()->button(QStringLiteral("3"))->click();
    EXPECT_FALSE(view.frameColourRow()->isHidden());
    EXPECT_FALSE(Preferences::standard().contains(QStringLiteral("quorvane.outlineWidth")));
}

TEST_F(MorePageTest, TheBannerShowsUntilDismissed)
{
    const QString key = QString::fromLatin1(CustomAIBanner::dismissedKey);
    // A text rather than a boolean: it must not be taken as a dismissal.
    prefs->setValue(key, QStringLiteral("yes"));
    CustomAIBanner banner(*prefs, Theme::windowChrome(false, false));
    EXPECT_FALSE(banner.isHidden()) << "only a stored true hides it";

    QObject observer;
    QList<QVariantMap> posted;
    NoticeHub::shared().observe(Notices::openPane, &observer, [&](const auto& n) { posted << n.userInfo; });
    banner.open();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value(QStringLiteral("pane")).toString(), QStringLiteral("custom"));
    EXPECT_FALSE(banner.isHidden()) << "opening leaves it shown";
    QTest::keyClick(&banner, Qt::Key_Return);
    EXPECT_EQ(posted.size(), 2) << "the keyboard opens it too";

    banner.closeButton()->click();
    EXPECT_TRUE(prefs->boolValue(key));
    EXPECT_TRUE(banner.isHidden());
    // The banner keeps watching the key after it was closed, so removing the key brings it back
    // without building a new one.
    prefs->remove(key);
    EXPECT_FALSE(banner.isHidden());
}

// The header closes the gap the dismissed banner leaves.
TEST_F(MorePageTest, TheHeaderWithoutTheBannerIsShorter)
{
    GeneralEnvironment env;
    // The pane's banner reads its key through these settings, which is why the write to prefs
    // further down dismisses it.
    env.settings = settings.get();
    env.live = false;
    SettingsPane pane(env, Theme::windowChrome(false, false), false);
    pane.resize(900, 1400);
    pane.show();
    QWidget* tabs = pane.findChild<QWidget*>(QStringLiteral("settingsTabs"));
    const int withBanner = tabs->mapTo(&pane, QPoint()).y();
    // Measured together with the position while the banner is still shown, because both are needed
    // after it is gone.
    const int bannerHeight = pane.banner()->height();
    prefs->setValue(QString::fromLatin1(CustomAIBanner::dismissedKey), true);
    // The new layout is worked out through posted events, and handling one can post another, so
    // the loop runs twice before the tabs are measured again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The tabs move up by the banner and by the spacing of 12 that separated it from them.
    EXPECT_EQ(withBanner - tabs->mapTo(&pane, QPoint()).y(), bannerHeight + 12);
}

} // namespace
} // namespace qv
