/*
 * Drives the real lock screen pane through its widgets and checks both what it shows and what
 * reaches the grid store. The fixture supplies a fake screen, temporary stores and a fixed picture
 * time; put places widgets, open builds the pane, and settle lets queued work run before a check.
 * Most of the tests follow one round: an input changes the model, the model writes to the grid,
 * and the pane updates from it. The last test runs the gallery alone to check its easing.
 */
#include "model/LockScreenLayout.h"
#include "desktop/LockScreenPreviewWindow.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/MotionPreference.h"
#include "platform/ScreenProvider.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneTabBar.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/lockscreen/LockGallery.h"
#include "ui/lockscreen/LockPane.h"
#include "ui/lockscreen/LockPaneEditor.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

namespace {

// The size matches the fake main screen, so the fractions in the settings and the geometry in the
// tests refer to the same 1440 by 900.
LockScreenContext lockContext()
{
    return LockScreenContext::fromPreferences({QRectF(0, 0, 1440, 900)}, &LockScreenContext::registryAllowedSizes);
}

// The stores, the ticker and the screens are members declared before the pane because the pane is
// handed plain pointers to them. The pane starts empty, so a test can set preferences or add
// widgets before it calls open.
class LockPaneTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    FakeScreenProvider screens;
    GridStore grid{home.path() + QStringLiteral("/grid.json")};
    ThemeStore theme{home.path() + QStringLiteral("/theme.json")};
    TickCoordinator ticker;
    Preferences prefs{home.path() + QStringLiteral("/prefs.json")};
    std::unique_ptr<LockPane> pane;

    LockPaneTest()
    {
        // The usable area is 30 points lower than the screen. The positions tested below are
        // fractions of the full 900.
        screens.list = {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)}};
        // Registers a pointer to a member as the provider for the whole process, so it has to be
        // withdrawn before this object goes away.
        ScreenProvider::setCurrent(&screens);
    }
    // The order matters: the pane goes first, while the objects it points to are alive, then the
    // shared preview window is closed so that it cannot carry over into the next test, and the
    // screen provider is cleared last.
    ~LockPaneTest() override
    {
        pane.reset();
        LockScreenPreviewWindow::shared().close();
        ScreenProvider::setCurrent(nullptr);
    }

    // Appends a widget through a full layout replacement, so a pane that is already open learns of
    // it as of any other change. The result is a copy from that moment; use find to see later
    // changes.
    WidgetInstance put(const QString& kind, WidgetSize size, WidgetSettings settings = {}, std::optional<QPointF> at = QPointF(200, 700))
    {
        WidgetInstance i(QUuid::createUuid(), kind, size, int(grid.layout().instances.size()), 0, -1, -1,
                         at ? std::optional<double>(at->x()) : std::nullopt, at ? std::optional<double>(at->y()) : std::nullopt,
                         settings.isEmpty() ? std::nullopt : std::optional<WidgetSettings>(settings));
        GridLayout layout = grid.layout();
        layout.instances.append(i);
        grid.replaceLayout(layout);
        return i;
    }

    // With embed true the pane acts as the one in the window and follows the stored page; with
    // false it is a picture that takes the forced page. Calling it again replaces the pane, so
    // pointers to the old pane's children must not be kept.
    void open(bool embed = true, std::optional<LockPane::Page> forced = std::nullopt, AppSettings* settings = nullptr)
    {
        LockPaneEnvironment env;
        env.grid = &grid;
        env.theme = &theme;
        env.ticker = &ticker;
        env.preferences = &prefs;
        env.settings = settings;
        env.context = &lockContext;
        // The pictures draw at a fixed time: on the wall clock they render
        // again at each minute's turn, which would count as a render of the
        // test's own when it falls inside a drag or a burst.
        env.pinnedTime = QDateTime(QDate(2026, 6, 15), QTime(10, 9), Qt::UTC);
        pane = std::make_unique<LockPane>(env, embed, forced, Theme::windowChrome(true, false));
        pane->resize(760, 900);
        pane->show();
        QCoreApplication::processEvents();
    }

    // Runs several rounds because handling one event may queue another, as when a grid change
    // leads to an update and that to a repaint.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    std::optional<WidgetInstance> find(const QUuid& id) const
    {
        for (const WidgetInstance& i : grid.layout().instances)
            if (i.id == id)
                return i;
        return std::nullopt;
    }
};

TEST(LockPaneStatus, LinuxShowsTheTrueStatusWithoutASwitch)
{
    const Theme chrome = Theme::windowChrome(true, false);
    EXPECT_FALSE(LockPane::canElevate());
    // When the desktop does not support it, the preference makes no difference: text and dot are
    // the same for on and off, and no switch is offered that could do nothing.
    for (const bool enabled : {true, false}) {
        const auto s = LockPane::status(false, enabled, chrome);
        EXPECT_EQ(s.text, QStringLiteral("This desktop does not let apps draw on its lock screen"));
        EXPECT_EQ(s.dot, QColor::fromRgbF(0.95f, 0.62f, 0.12f));
        EXPECT_FALSE(s.switchShown);
    }
    // With support the preference decides between ready and off, and the switch has to be there
    // while it is off, or it could not be turned on.
    EXPECT_EQ(LockPane::status(true, true, chrome).key, QStringLiteral("lock.status.ready"));
    EXPECT_EQ(LockPane::status(true, false, chrome).key, QStringLiteral("lock.status.off"));
    EXPECT_TRUE(LockPane::status(true, false, chrome).switchShown);
}

TEST_F(LockPaneTest, PagesFollowTheStoredChoiceAndAPictureKeepsItsPage)
{
    prefs.setValue(LockPaneModel::pageKey, QStringLiteral("options"));
    open(true, LockPane::Page::privacy);
    EXPECT_EQ(pane->page(), LockPane::Page::options);
    EXPECT_EQ(pane->tabBar()->selected(), QStringLiteral("options"));
    EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("lockLimitsCard"))->isVisibleTo(pane.get()));
    // Follows from the status without support: the switch is not merely hidden, it is not created.
    EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("lockSwitch")));

    // A picture still passes the choice on to the preferences but does not turn its own page, so
    // what it depicts stays fixed.
    open(false, LockPane::Page::privacy);
    pane->choosePage(LockPane::Page::arrange);
    EXPECT_EQ(prefs.stringValue(LockPaneModel::pageKey), QStringLiteral("arrange"));
    EXPECT_EQ(pane->page(), LockPane::Page::privacy);
}

TEST_F(LockPaneTest, ToolsAreOfferedByTheArrangementAndAct)
{
    open();
    // With no widget there is nothing to arrange or to copy, so only the full screen preview is
    // left.
    EXPECT_EQ(pane->offeredTools(), QStringList{QStringLiteral("fullscreen")});

    const WidgetInstance clock = put(QStringLiteral("clock"), WidgetSize::large);
    const WidgetInstance battery = put(QStringLiteral("battery"), WidgetSize::small, {}, QPointF(900, 700));
    const WidgetInstance note = put(QStringLiteral("stickynote"), WidgetSize::wide);
    settle();
    EXPECT_EQ(pane->offeredTools(), (QStringList{QStringLiteral("arrange"), QStringLiteral("fullscreen")}));
    EXPECT_EQ(pane->editor()->instances().size(), 2) << "the note is hidden by default";
    EXPECT_TRUE(pane->tool(QStringLiteral("arrange"))->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->tool(QStringLiteral("copyDesktop"))->isVisibleTo(pane.get()));

    QTest::mouseClick(pane->tool(QStringLiteral("arrange")), Qt::LeftButton);
    settle();
    // The clock and the battery inherited their places until now; arranging gives each one its
    // own, stored with the screen size. The hidden note is not touched.
    for (const WidgetInstance& i : {clock, battery}) {
        EXPECT_EQ(find(i.id)->setting(QStringLiteral("lockDW")), QStringLiteral("1440.0"));
        EXPECT_TRUE(find(i.id)->setting(QStringLiteral("lockX")).has_value());
    }
    EXPECT_FALSE(find(note.id)->setting(QStringLiteral("lockX")));
    // The two tools take turns here: with no visible tile left to place, arrange goes away, and
    // copyDesktop appears because there is now an arrangement of its own to undo.
    EXPECT_EQ(pane->offeredTools(), (QStringList{QStringLiteral("copyDesktop"), QStringLiteral("fullscreen")}));
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lockModeBadge"))->text(), QStringLiteral("Own arrangement"));

    QTest::mouseClick(pane->tool(QStringLiteral("copyDesktop")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(find(clock.id)->setting(QStringLiteral("lockX")));
    EXPECT_EQ(pane->offeredTools(), (QStringList{QStringLiteral("arrange"), QStringLiteral("fullscreen")}));

    QTest::mouseClick(pane->tool(QStringLiteral("fullscreen")), Qt::LeftButton);
    ASSERT_TRUE(LockScreenPreviewWindow::shared().isOpen());
    EXPECT_TRUE(LockScreenPreviewWindow::shared().window()->windowFlags() & Qt::FramelessWindowHint);
    // The preview window is shared by the whole process and does not belong to the pane, so it is
    // closed explicitly.
    LockScreenPreviewWindow::shared().close();
}

TEST_F(LockPaneTest, ADragWritesOnceOnReleaseOnThePitchAndRendersNothingWhileMoving)
{
    WidgetSettings own;
    // Uses the layout's own writer, so the keys have the form and the display size that the pane
    // would store.
    LockScreenLayout::store(QPointF(0.2, 0.5), own, QSizeF(1440, 900));
    const WidgetInstance battery = put(QStringLiteral("battery"), WidgetSize::small, own, std::nullopt);
    open();
    LockPaneEditor* editor = pane->editor();
    // Half of 1440 by 900 in each direction, which fixes the scale at 0.5: one pixel of mouse
    // travel is two points on the lock screen.
    editor->parentWidget()->setFixedSize(720, 450);
    settle();
    // Draws the first pictures now. Otherwise they could be drawn during the drag and raise the
    // count that must stand still.
    editor->stills().renderPending();
    settle();
    ASSERT_NEAR(editor->scale(), 0.5, 1e-9);
    QWidget* canvas = editor->findChild<QWidget*>(QStringLiteral("lockEditorCanvas"));
    const QPoint from = editor->tileCentre(battery.id)->toPoint();

    int writes = 0;
    QObject::connect(&grid, &GridStore::layoutChanged, [&] { ++writes; });
    const int renders = editor->stills().renders();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // Moves in eight steps of 20 by 3 pixels, ending at 160 by 24, which is 320 by 48 points at
    // this scale. The centre thus goes from (288, 450) to about (608, 498) before it is put on the
    // pitch. Each event names no new button but reports the left one as held, as in a real drag,
    // and settle gives a wrong write or render the chance to show up.
    for (int step = 1; step <= 8; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(step * 20, step * 3)), canvas->mapToGlobal(QPointF(from + QPoint(step * 20, step * 3))),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas, &move);
        settle();
    }
    EXPECT_EQ(editor->dragging(), battery.id);
    // The position under way lives in the editor only; the store hears of it once, on release.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(editor->stills().renders(), renders) << "moving a tile renders nothing";
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(160, 24));
    settle();
    EXPECT_EQ(writes, 1);
    const WidgetInstance moved = *find(battery.id);
    const auto centre = LockScreenLayout::position(moved, QSizeF(1440, 900), lockContext());
    ASSERT_TRUE(centre);
    // The tile's top-left corner lies on the 108-point pitch.
    const QSizeF tile = LockScreenLayout::pixelSize(moved, lockContext());
    const double left = centre->x() * 1440 - tile.width() / 2;
    const double top = centre->y() * 900 - tile.height() / 2;
    // std::remainder gives the signed distance to the nearest multiple, so a corner at 107.9
    // yields -0.1 and passes, where fmod would yield 107.9. The tolerance of 0.2 points covers the
    // rounding of the stored fractions.
    EXPECT_NEAR(std::remainder(left, 108), 0, 0.2) << left;
    EXPECT_NEAR(std::remainder(top, 108), 0, 0.2) << top;
    EXPECT_EQ(pane->model().selection(), battery.id);
}

TEST_F(LockPaneTest, AnInstanceRemovedMidDragIsNotWritten)
{
    WidgetSettings own;
    LockScreenLayout::store(QPointF(0.2, 0.5), own, QSizeF(1440, 900));
    const WidgetInstance battery = put(QStringLiteral("battery"), WidgetSize::small, own, std::nullopt);
    open();
    pane->editor()->parentWidget()->setFixedSize(720, 450);
    settle();
    QWidget* canvas = pane->editor()->findChild<QWidget*>(QStringLiteral("lockEditorCanvas"));
    const QPoint from = pane->editor()->tileCentre(battery.id)->toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 0)), canvas->mapToGlobal(QPointF(from + QPoint(60, 0))), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &move);
    // Makes sure that a drag is really under way; without it the test could pass because nothing
    // had been picked up.
    ASSERT_EQ(pane->editor()->dragging(), battery.id);
    grid.remove(battery.id);
    settle();
    // Counts from here on, after the removal has announced its own change. The release still
    // arrives for a tile that is gone and must neither write nor bring it back.
    int writes = 0;
    QObject::connect(&grid, &GridStore::layoutChanged, [&] { ++writes; });
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(60, 0));
    settle();
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(grid.layout().instances.isEmpty());
}

TEST_F(LockPaneTest, ASecondDisplayIsPreviewedReadOnly)
{
    // The second display sits to the right of the main one and has another shape, 4:3 instead of
    // 16:10, so a preview drawn with the wrong screen's proportions would be noticed.
    screens.list.append(ScreenInfo{QStringLiteral("HDMI-1"), QRectF(1440, 0, 1024, 768), QRectF(1440, 0, 1024, 768)});
    put(QStringLiteral("clock"), WidgetSize::large);
    open();
    EXPECT_EQ(LockPane::screenLabel(0), QStringLiteral("DP-1 (main)"));
    EXPECT_EQ(LockPane::screenLabel(1), QStringLiteral("HDMI-1"));
    EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("lockDisplayPicker")));
    pane->setPreviewScreen(1);
    settle();
    EXPECT_FALSE(pane->editor()->isVisible());
    QWidget* readOnly = pane->findChild<QWidget*>(QStringLiteral("lockReadOnlyPreview"));
    ASSERT_TRUE(readOnly);
    // The widget has whole pixel sizes, so its ratio can only come close to 1.333.
    EXPECT_NEAR(double(readOnly->width()) / readOnly->height(), 1024.0 / 768, 0.02);
    // The tools still act on the one arrangement.
    pane->runTool(QStringLiteral("arrange"));
    settle();
    EXPECT_TRUE(grid.layout().instances.first().setting(QStringLiteral("lockX")));
    // A display that went away shows the editor again.
    screens.list.removeLast();
    // The chosen index 1 now points past the end of the list; refresh reads the screens again and
    // has to return to the main one.
    pane->refresh();
    EXPECT_TRUE(pane->editor()->isVisible());
}

TEST_F(LockPaneTest, AddingFromTheGallerySelectsTheNewTileAndTakingItOffRemovesIt)
{
    open();
    LockGallery* gallery = pane->gallery();
    // A tap only opens the size panel. The chip picks the size, and nothing is added to the grid
    // until confirm.
    gallery->tap(QStringLiteral("stickynote"));
    ASSERT_TRUE(gallery->panel());
    ASSERT_TRUE(gallery->chip(WidgetSize::wide));
    QTest::mouseClick(gallery->chip(WidgetSize::wide), Qt::LeftButton);
    EXPECT_EQ(gallery->pickedSize(), WidgetSize::wide);
    gallery->confirm();
    settle();
    ASSERT_EQ(grid.layout().instances.size(), 1);
    const WidgetInstance made = grid.layout().instances.first();
    // No sticky note was there before, so the add made a lock-only instance. That is why taking it
    // off at the end deletes it instead of hiding it.
    EXPECT_EQ(made.setting(QStringLiteral("lockOnly")), QStringLiteral("1"));
    EXPECT_EQ(made.setting(QStringLiteral("lockSize")), QStringLiteral("wide"));
    EXPECT_EQ(pane->model().selection(), made.id);
    EXPECT_FALSE(gallery->panel());
    EXPECT_TRUE(gallery->placedKinds().contains(QStringLiteral("stickynote")));
    // The new tile is selected, and the controls for a selected tile, the size note and later the
    // take-off button, are found in the pane.
    EXPECT_TRUE(pane->findChild<QLabel*>(QStringLiteral("lockSizeNote")));
    // The placed kind takes no tap.
    gallery->tap(QStringLiteral("stickynote"));
    EXPECT_FALSE(gallery->picking());

    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("lockTakeOff")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    // With the last tile gone, the hint must return to the text for an empty lock screen.
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lockHintText"))->text(), QStringLiteral("Nothing here yet. Pick a widget below."));
}

TEST_F(LockPaneTest, PrivacySwitchesMoveRowsAndCounts)
{
    put(QStringLiteral("clock"), WidgetSize::small);
    put(QStringLiteral("weather"), WidgetSize::wide);
    put(QStringLiteral("stickynote"), WidgetSize::wide);
    open(true);
    pane->choosePage(LockPane::Page::privacy);
    settle();
    // Looks the label up by name at each call, so it also works if the page has rebuilt its rows.
    // A missing label gives an empty text, which fails the comparison instead of crashing.
    auto count = [&](const char* group) {
        auto* label = pane->findChild<QLabel*>(QString::fromLatin1(group) + QStringLiteral("Count"));
        return label ? label->text() : QString();
    };
    // None of the three has a stored choice: clock and weather are shown by default and the sticky
    // note is hidden.
    EXPECT_EQ(count("lockPrivacyShown"), QStringLiteral("2"));
    EXPECT_EQ(count("lockPrivacyHidden"), QStringLiteral("1"));
    // Switches are named after the kind, which is enough here because there is one widget of each.
    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("lockPrivacySwitch:clock")), Qt::LeftButton);
    settle();
    EXPECT_EQ(grid.layout().instances.first().setting(QStringLiteral("lockScreen")), QStringLiteral("hide"));
    EXPECT_EQ(count("lockPrivacyShown"), QStringLiteral("1"));
    EXPECT_EQ(pane->model().shownCount(), 1);
    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("lockPrivacy:reset")), Qt::LeftButton);
    settle();
    // Reset takes the key away from the clock, whose switch had written "hide", so that all three
    // follow their defaults again.
    for (const WidgetInstance& i : grid.layout().instances)
        EXPECT_FALSE(i.setting(QStringLiteral("lockScreen")));
}

// A kind that never shows is kept private without a switch, with its note,
// and the all-at-once buttons leave its settings as they are: 30 Terminals
// that say "show" stay private and keep saying it.
TEST_F(LockPaneTest, AKindThatNeverShowsHasNoSwitchAndTheBulkButtonsLeaveIt)
{
    put(QStringLiteral("clock"), WidgetSize::small);
    put(QStringLiteral("stickynote"), WidgetSize::wide);
    // The terminals are added last, which the final check relies on when it takes the last
    // instance. Together with the sticky note they make 31 hidden rows.
    for (int n = 0; n < 30; ++n)
        put(QStringLiteral("terminal"), WidgetSize::large, {{QStringLiteral("lockScreen"), QStringLiteral("show")}},
            QPointF(10 + n * 20, 400));
    open(true);
    pane->choosePage(LockPane::Page::privacy);
    settle();
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lockPrivacyHiddenCount"))->text(), QStringLiteral("31"));
    EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("lockPrivacySwitch:clock")));
    EXPECT_TRUE(pane->findChild<QWidget*>(QStringLiteral("lockPrivacySwitch:stickynote")));
    EXPECT_FALSE(pane->findChild<QWidget*>(QStringLiteral("lockPrivacySwitch:terminal")));
    // All 30 rows share this name and findChild returns one of them, which is enough to read the
    // note.
    const auto* row = pane->findChild<QWidget*>(QStringLiteral("lockPrivacyRow:terminal"));
    ASSERT_TRUE(row);
    QStringList texts;
    for (const QLabel* l : row->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Never shown on a lock screen: what it runs and prints is your own."))) << texts.join('|').toStdString();

    // Collects the stored choices of the terminals only, so one list comparison shows whether a
    // button changed any of the 30.
    auto terminalSettings = [&] {
        QStringList out;
        for (const WidgetInstance& i : grid.layout().instances)
            if (i.kind == QLatin1String("terminal"))
                out << i.setting(QStringLiteral("lockScreen")).value_or(QStringLiteral("(none)"));
        return out;
    };
    const QStringList kept(30, QStringLiteral("show"));
    // Reset comes last, so the sticky note is back at its hidden default when "Show all" is
    // pressed again below.
    for (const char* button : {"showAll", "hideAll", "reset"}) {
        QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("lockPrivacy:") + QString::fromLatin1(button)), Qt::LeftButton);
        settle();
        EXPECT_EQ(terminalSettings(), kept) << button;
    }
    // "Show all" showed the sticky note, the Terminals stayed private.
    QTest::mouseClick(pane->findChild<QWidget*>(QStringLiteral("lockPrivacy:showAll")), Qt::LeftButton);
    settle();
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lockPrivacyHiddenCount"))->text(), QStringLiteral("30"));
    // Going through the model without a switch must not change a terminal either, so the rule does
    // not depend on the page leaving the switch out.
    pane->model().setShows(grid.layout().instances.last().id, false);
    EXPECT_EQ(terminalSettings(), kept);
}

// The Options page ends with the motion card: the five rates, the chosen
// one's note, and the plain word that nothing here draws on a lock screen.
TEST_F(LockPaneTest, TheMotionCardChoosesTheRateAndSaysItIsUnavailableHere)
{
    // Works on the same preferences as the pane. Passing it to open gives the motion card
    // something to read the rate from and write it to.
    AppSettings settings(prefs, {});
    open(true, LockPane::Page::options, &settings);
    QStringList titles;
    for (QAbstractButton* chip : pane->motionChips())
        titles << chip->text();
    EXPECT_EQ(titles, (QStringList{"Still", "8 fps", "15 fps", "30 fps", "60 fps"}));
    // No rate was stored, so the card starts at 0, the "Still" choice.
    EXPECT_EQ(pane->motionNote()->text(), LockPane::motionNoteText(0));
    // The chips come in the order of the titles, so index 2 is 15 fps. The click must reach the
    // setting and the note at once, with no settle in between.
    pane->motionChips()[2]->click();
    EXPECT_EQ(settings.lockScreenFPS(), 15);
    EXPECT_EQ(pane->motionNote()->text(),
              QStringLiteral("Visibly smoother, still modest. A reasonable choice on a computer that is plugged in."));
    // This time the setting changes from outside the card, and the note has to follow it.
    settings.setLockScreenFPS(20); // none of the five: the full rate's note
    EXPECT_EQ(pane->motionNote()->text(), LockPane::motionNoteText(60));
    EXPECT_EQ(LockPane::motionNoteText(20), LockPane::motionNoteText(60));
    EXPECT_TRUE(pane->findChild<QLabel*>(QStringLiteral("lockMotionUnavailable")));
}

TEST_F(LockPaneTest, ManyInstancesKeepTheirCountsAndGetTheFirst24Note)
{
    // Lays out 20 columns by 10 rows, 60 and 80 points apart: n = 45 is column 5, row 2, at (310,
    // 170). Each of the 200 has a place of its own.
    for (int n = 0; n < 200; ++n)
        put(QStringLiteral("clock"), WidgetSize::small, {}, QPointF(10 + (n % 20) * 60, 10 + (n / 20) * 80));
    open(true);
    pane->choosePage(LockPane::Page::privacy);
    settle();
    EXPECT_EQ(pane->model().shownCount(), 200);
    // The page lists only some of so many widgets and says so; the count beside the heading must
    // still be the full 200, not the number of rows.
    EXPECT_TRUE(pane->findChild<QLabel*>(QStringLiteral("lockPrivacyTooMany")));
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lockPrivacyShownCount"))->text(), QStringLiteral("200"));
}

TEST_F(LockPaneTest, StillsRenderOncePerNewKey)
{
    WidgetSettings own;
    LockScreenLayout::store(QPointF(0.2, 0.5), own, QSizeF(1440, 900));
    put(QStringLiteral("battery"), WidgetSize::small, own, std::nullopt);
    open();
    settle();
    LockPaneStills& stills = pane->editor()->stills();
    // Brings the pictures up to date first, so that the count taken next is a settled starting
    // point.
    stills.renderPending();
    const int before = stills.renders();
    // A burst of theme changes: one render for the new key.
    for (int i = 0; i < 5; ++i)
        emit theme.currentChanged();
    settle();
    // Painting again asks for the same picture, which must come from what is already drawn and add
    // no further render.
    pane->editor()->repaint();
    settle();
    stills.renderPending();
    EXPECT_EQ(stills.renders(), before + 1);
}

} // namespace

// A pick or a filter change eases over 0.18 s and the size panel fades and
// moves in; under reduce motion each change is there at once. Either way
// the panel ends whole, with its Add button and note.
TEST(LockGallery, PicksFiltersAndThePanelEaseUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        // A fresh preference for each round, installed before the gallery is built. It is declared
        // first, so it outlives the gallery, and it is withdrawn at the end of the round, before
        // the pointer would go stale.
        platform::MotionPreference motion;
        motion.setReduceMotion(reduce);
        platform::MotionPreference::setCurrent(&motion);
        // The gallery gets empty callbacks and stands without pane or model, so only its own
        // behaviour is tested.
        LockGallery gallery({}, {}, Theme::windowChrome(false, false));
        gallery.resize(600, 800);
        gallery.show();
        QCoreApplication::processEvents();
        gallery.tap(QStringLiteral("calendar"));
        // Checked directly after the tap: with motion the easing has begun, and under reduce
        // motion it must not have started at all.
        EXPECT_EQ(gallery.isEasing(), !reduce);
        // 260 ms leaves 80 ms to spare beyond the 180 ms of the easing.
        QTest::qWait(260);
        EXPECT_FALSE(gallery.isEasing());
        ASSERT_TRUE(gallery.panel());
        // The easing moves the panel inside its parent. At the end the parent has the panel's full
        // height and the panel lies at the top, so nothing stays cut off.
        EXPECT_EQ(gallery.panel()->parentWidget()->height(), gallery.panel()->sizeHint().height());
        EXPECT_EQ(gallery.panel()->y(), 0);
        EXPECT_EQ(gallery.addButton()->symbol(), QStringLiteral("plus"));
        EXPECT_TRUE(gallery.panel()->findChild<QLabel*>(QStringLiteral("lockGalleryNote")));
        // A filter change eases in the same way as a pick, so it gets the same checks before and
        // after the wait.
        gallery.setFilter(LockGallery::Filter::personal);
        EXPECT_EQ(gallery.isEasing(), !reduce);
        QTest::qWait(260);
        EXPECT_FALSE(gallery.isEasing());
        platform::MotionPreference::setCurrent(nullptr);
    }
}
