/*
 * Drives the settings window and the page root inside it through live widgets: menu actions,
 * stored frames, navigation notices, sidebar rows, sheets and reports of being seen. Tests set up
 * their stores first, build the window or root over them, act by a notice, an action or a direct
 * call, and read back the selection, the child widgets or the saved values. The standard
 * preferences, the notice hub, the environment, the sheet factory, the current screen provider and
 * the installed views are shared by the whole process, so a test that changes one of the last four
 * puts it back before it ends. Old widgets may wait for a deferred delete, which some tests send
 * themselves before looking again.
 */
#include "support/TestEnv.h"
#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "settings/Preferences.h"
#include "ui/window/ConfigWindowFrame.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"
#include "ui/window/ConfigWindowRoot.h"
#include "ui/detail/WidgetDetailModel.h"
#include "ui/window/SettingsWindow.h"
#include "ui/guide/GuideSheet.h"
#include "ui/sidebar/SidebarColumn.h"
#include "ui/sidebar/SidebarPlacement.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/window/ConfigWindowState.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QWindow>
#include <QApplication>
#include <QMenuBar>
#include <QMenu>
#include <QToolButton>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QUuid>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The standard preferences outlive a test, so they are reset on both sides of it. The constructor
// body runs once both members exist and the destructor body runs before they go, so both resets
// happen while the scoped data home is in place.
struct Fixture {
    Fixture() { Preferences::resetStandard(); }
    ~Fixture() { Preferences::resetStandard(); }
    test::ScopedDataHome home;
    // Declared after home because its path is built from it; swapping the two would read home
    // before it is constructed. This store is separate from Preferences::standard(): the window
    // tests pass this one in, while the root tests look in the standard one.
    Preferences prefs{home.configDir() + QStringLiteral("/p.json")};
};

} // namespace

TEST(SettingsWindow, MenusCarryTheirKeysAndValidateUndoAgainstTheArrangement)
{
    Fixture f;
    bool canUndo = false;
    int undone = 0, quits = 0;
    MainMenuHandler handler;
    // Reads the local flag through a reference, so changing canUndo later changes the handler's
    // answer without building a new window.
    handler.canUndo = [&] { return canUndo; };
    handler.canRedo = [] { return false; };
    handler.undo = [&] { ++undone; };
    handler.requestQuit = [&] { ++quits; };
    SettingsWindow window(handler, f.prefs);
    const struct {
        const char* name;
        QKeySequence key;
        bool enabled;
    } items[] = {
        {"hide", QKeySequence(Qt::CTRL | Qt::Key_H), true},
        {"exportLayout", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false},
        {"importLayout", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), false},
        {"quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
        {"undo", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
        {"redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
        {"close", QKeySequence(Qt::CTRL | Qt::Key_W), true},
        {"minimize", QKeySequence(Qt::CTRL | Qt::Key_M), true},
        {"fullScreen", QKeySequence(Qt::Key_F11), true},
    };
    // The names are the keys that action() looks up, so renaming an action breaks this test. Undo
    // and redo start disabled because the handler answers false for both.
    for (const auto& item : items) {
        QAction* action = window.action(QString::fromUtf8(item.name));
        ASSERT_TRUE(action) << item.name;
        EXPECT_EQ(action->shortcut(), item.key) << item.name;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
    }
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"Quorvane", "Edit", "Window"}));

    canUndo = true;
    // Changing the flag does not touch the menu by itself; the items take the new answer when the
    // menus are validated. The enabled state is asserted before the trigger, so a failure there is
    // not mistaken for a handler that was not called.
    window.validateMenus();
    ASSERT_TRUE(window.action(QStringLiteral("undo"))->isEnabled());
    window.action(QStringLiteral("undo"))->trigger();
    window.action(QStringLiteral("quit"))->trigger();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(quits, 1);
}

TEST(SettingsWindow, EditItemsGoToTheFocusedEditorFirst)
{
    Fixture f;
    int undone = 0;
    MainMenuHandler handler;
    // The arrangement has nothing to undo here, so an enabled Undo item further down can only come
    // from the focused editor.
    handler.canUndo = [] { return false; };
    handler.undo = [&] { ++undone; };
    SettingsWindow window(handler, f.prefs);
    auto* editor = new QLineEdit;
    window.setContent(editor);
    window.show();
    window.activateWindow();
    editor->setFocus();
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != editor)
        GTEST_SKIP() << "no keyboard focus on this platform";
    // insert() is an edit that the line edit can undo, whereas setText() would clear its undo
    // history and leave nothing for the item to act on.
    editor->insert(QStringLiteral("abc"));
    window.validateMenus();
    EXPECT_TRUE(window.action(QStringLiteral("undo"))->isEnabled());
    window.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(editor->text(), QString());
    // One trigger goes to one place: the editor's text is emptied and the handler's counter stays
    // at 0.
    EXPECT_EQ(undone, 0);
}

TEST(SettingsWindow, ReleasingFreesMarkedContentOnly)
{
    Fixture f;
    SettingsWindow window({}, f.prefs);
    EXPECT_FALSE(window.hasContent());
    // A QPointer turns null when its object is destroyed, so the check after releaseContent()
    // shows that the root is already gone when the call returns, with no event processing in the
    // test to help it.
    QPointer<QWidget> root = new ConfigWindowRoot({}, ConfigSection::of(ConfigSection::Kind::layouts));
    window.setContent(root);
    EXPECT_TRUE(window.hasContent());
    window.releaseContent();
    EXPECT_TRUE(root.isNull());
    EXPECT_FALSE(window.hasContent());
    // content() still gives a widget after the release while hasContent() is false, so a non-null
    // content() is no sign that a page is loaded.
    EXPECT_TRUE(window.content());
}

TEST(SettingsWindow, StoredFramesAreFittedAndBadOnesIgnored)
{
    Fixture f;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    // The last case needs this much room: its frame starts 30 from the top and is 520 high, and 30
    // + 520 = 550, with a width of 800.
    ASSERT_GE(area.width(), 800); // the offscreen screen is 800 x 600
    ASSERT_GE(area.height(), 550);
    // The whole screen's height, not the available one: the y-up conversion at the end is handed
    // this value. On a screen 600 high, a frame 30 from the top and 520 high has its lower edge 50
    // above the bottom.
    const qreal height = screen->geometry().height();
    // A missing value and one of the wrong type both fall back to the initial size for the
    // available area. The frame at 50000, 40000 keeps its 800 x 520 and only moves onto the
    // screen, while 300 x 200 grows to 800 x 500.
    const struct {
        const char* name;
        QVariant stored;
        QSize size; // expected
        bool inside;
    } cases[] = {
        {"none", QVariant(), ConfigWindowFrame::initialSize(QSizeF(area.size())).toSize(), true},
        {"wrong type", QVariant(QStringLiteral("0 0 900 600")), ConfigWindowFrame::initialSize(QSizeF(area.size())).toSize(), true},
        {"off every screen", ConfigWindowFrame::toJson({50000, 40000, 800, 520}).toVariant(), QSize(800, 520), true},
        {"too small", ConfigWindowFrame::toJson({10, 10, 300, 200}).toVariant(), QSize(800, 500), true},
    };
    for (const auto& c : cases) {
        // All cases share one preferences file, so a case without a value removes the key;
        // otherwise it would depend on its place in the list. Each case also gets a new window, so
        // no size carries over from the one before.
        if (c.stored.isValid())
            f.prefs.setValue(SettingsWindow::frameKey(), c.stored);
        else
            f.prefs.remove(SettingsWindow::frameKey());
        SettingsWindow window({}, f.prefs);
        window.restoreFrame();
        EXPECT_EQ(window.size(), c.size) << c.name;
        if (c.inside) {
            EXPECT_TRUE(area.contains(window.geometry())) << c.name;
        }
    }
    // A frame stored y-up comes back at the same place.
    f.prefs.setValue(SettingsWindow::frameKey(), ConfigWindowFrame::toJson(ConfigWindowFrame::toYUp(QRectF(0, 30, 800, 520), height)).toVariant());
    SettingsWindow window({}, f.prefs);
    window.restoreFrame();
    EXPECT_EQ(window.geometry(), QRect(0, 30, 800, 520));
}

TEST(ConfigWindowRoot, FollowsNavigationNoticesAndRemembersTheSection)
{
    Fixture f;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("weather")));
    EXPECT_EQ(root.findChild<QLabel*>(QStringLiteral("sectionTitle"))->text(),
              WidgetRegistry::definition(QStringLiteral("weather"))->metadata.displayName);
    // The root has to react within post(): the selection is read in the next statement, with no
    // events processed in between. The notice changes both the section and the stored page name.
    NoticeHub::shared().post(Notices::selectGlass); // the look page of the general section
    EXPECT_EQ(root.selection(), ConfigSection::of(ConfigSection::Kind::general));
    EXPECT_EQ(Preferences::standard().stringValue(QStringLiteral("quorvane.settings.page")), QStringLiteral("look"));
    const QUuid id = QUuid::createUuid();
    NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), QStringLiteral("clock")},
                                                     {QStringLiteral("id"), id.toString(QUuid::WithoutBraces)}});
    EXPECT_EQ(root.selection(), ConfigSection::widget(QStringLiteral("clock")));
    EXPECT_EQ(root.focusedInstance(), id);
    NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), 5}}); // not a text: ignored
    EXPECT_EQ(root.selection(), ConfigSection::widget(QStringLiteral("clock")));
    // An id that is no UUID does not spoil the notice: the kind is still taken, and the focus is
    // cleared instead of staying on the clock chosen before. Compare the notice above, where a bad
    // kind leaves the selection alone.
    NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), QStringLiteral("notes")}, {QStringLiteral("id"), QStringLiteral("nope")}});
    EXPECT_FALSE(root.focusedInstance());
    EXPECT_EQ(ConfigWindowRoot::lastSelection(), ConfigSection::widget(QStringLiteral("notes")));
}

TEST(ConfigWindowRoot, AKindChosenElsewhereIsShownInTheSidebarAndASearchThatHidesItClears)
{
    Fixture f;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("weather")));
    // Deferred deletes are sent first, because a row from an earlier state of the sidebar may
    // still be a child and findChild() could return it in place of the current one.
    auto row = [&](const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root.sidebar()->findChild<SidebarRow*>(name);
    };
    auto select = [](const QString& kind) {
        NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), kind},
                                                         {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    };
    // A search that lists the kind stays, and its hit shows as chosen.
    root.state().setWidgetQuery(QStringLiteral("clock"));
    select(QStringLiteral("clock"));
    EXPECT_EQ(root.state().widgetQuery(), QStringLiteral("clock"));
    // A row's name tells which list it stands in: hit: while a search is on, kind: and favourite:
    // in the catalogue. Looking for the names therefore also shows which of the two lists is up.
    ASSERT_TRUE(row(QStringLiteral("hit:clock")));
    EXPECT_TRUE(row(QStringLiteral("hit:clock"))->value().active);
    // One that hides it gives way to the catalogue with the kind chosen: of
    // a favourite's two rows the favourite one is lit.
    select(QStringLiteral("weather"));
    EXPECT_EQ(root.state().widgetQuery(), QString());
    ASSERT_TRUE(row(QStringLiteral("kind:weather")));
    ASSERT_TRUE(row(QStringLiteral("favourite:weather")));
    EXPECT_TRUE(row(QStringLiteral("favourite:weather"))->value().active);
    EXPECT_FALSE(row(QStringLiteral("kind:weather"))->value().active);
    EXPECT_FALSE(row(QStringLiteral("hit:clock")));
}

// One lit row a choice: the row clicked, or the favourite row for a choice
// made elsewhere.
TEST(ConfigWindowRoot, OneSidebarRowIsLitForAChosenKind)
{
    Fixture f;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("weather")));
    // Gathers the name of each active row, so a second lit row fails the comparison just as a
    // missing one does. Sorting keeps the result free of the order in which the children are
    // found.
    const auto lit = [&] {
        QStringList names;
        for (SidebarRow* r : root.sidebar()->findChildren<SidebarRow*>())
            if (r->value().active)
                names << r->objectName();
        names.sort();
        return names;
    };
    // Looks the row up anew for each click, since a choice may replace the rows, and calls its
    // action directly without a mouse event. A failed ASSERT_TRUE leaves only this lambda; the
    // test itself goes on.
    const auto click = [&](const QString& name) {
        SidebarRow* r = root.sidebar()->findChild<SidebarRow*>(name);
        ASSERT_TRUE(r && r->action) << name.toStdString();
        r->action();
    };
    click(QStringLiteral("kind:clock"));
    EXPECT_EQ(lit(), QStringList({"kind:clock"}));
    click(QStringLiteral("favourite:clock"));
    EXPECT_EQ(lit(), QStringList({"favourite:clock"}));
    click(QStringLiteral("kind:clock")); // the same kind again, from its other row
    EXPECT_EQ(lit(), QStringList({"kind:clock"}));
    // The selection is already the clock, but the notice names no row, so the light moves from the
    // kind row to the favourite one. The lit row can thus change while the section stays the same.
    NoticeHub::shared().post(Notices::selectWidget, {{QStringLiteral("kind"), QStringLiteral("clock")}});
    EXPECT_EQ(lit(), QStringList({"favourite:clock"}));
    click(QStringLiteral("kind:stopwatch")); // no favourite: its one row
    EXPECT_EQ(lit(), QStringList({"kind:stopwatch"}));
}

TEST(ConfigWindowRoot, AWidgetSectionShowsItsKindsPageOverThePlacedCopyOrTheDraft)
{
    Fixture f;
    GridStore grid(f.home.path() + QStringLiteral("/grid.json"));
    ThemeStore theme(ThemeStore::Illustration{}, Theme::defaultTheme());
    const auto placed = grid.addFree(QStringLiteral("stopwatch"), WidgetSize::small);
    ASSERT_TRUE(placed);
    // The installed settings view is a label holding the id of the instance it is bound to, so its
    // text reveals which copy the page edits. It must be installed before the root builds its
    // page.
    WidgetRegistry::installViews(QStringLiteral("stopwatch"), {}, [](const WidgetInstanceBinding& binding, const Theme&) {
        auto* view = new QLabel(binding.get().id.toString());
        view->setObjectName(QStringLiteral("stopwatchSettings"));
        return view;
    });
    ConfigWindowRoot::Environment environment;
    environment.grid = &grid;
    environment.theme = &theme;
    ConfigWindowRoot::setEnvironment(environment);
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("stopwatch")), nullptr);
    auto* page = root.findChild<WidgetDetailPane*>();
    ASSERT_TRUE(page);
    auto* view = root.findChild<QLabel*>(QStringLiteral("stopwatchSettings"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text(), placed->id.toString());
    // Nothing named an instance here: opening the section is enough to focus the copy already
    // placed.
    EXPECT_EQ(root.focusedInstance(), placed->id);

    // A kind with nothing placed edits its draft.
    root.select(ConfigSection::widget(QStringLiteral("clock")));
    // The former page may still be waiting for its deferred delete; without this, findChild()
    // could still come upon the stopwatch view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root.findChild<QLabel*>(QStringLiteral("stopwatchSettings")));
    EXPECT_FALSE(root.focusedInstance());
    ASSERT_TRUE(root.findChild<WidgetDetailPane*>());
    EXPECT_FALSE(root.findChild<WidgetDetailPane*>()->model().placed());

    // The environment holds the addresses of grid and theme, which end with this test. The views
    // are emptied too, or later tests would get the label for a stopwatch.
    ConfigWindowRoot::setEnvironment({});
    WidgetRegistry::installViews(QStringLiteral("stopwatch"), {}, {});
}

TEST(ConfigWindowRoot, AGuideNoticeShowsTheGuideAndItsEndSelectsAPane)
{
    Fixture f;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("weather")));
    using Sheet = ConfigWindowState::Sheet;
    NoticeHub::shared().post(Notices::openGuide);
    auto* guide = qobject_cast<GuideSheet*>(root.sheet(Sheet::firstRunGuide));
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->flow().step(), 0);
    // Leaving this way still moves the selection from the weather widget to the general section,
    // but does not store the seen key, unlike the way out through the looks below.
    guide->reject(); // Escape: the window ends the guide
    EXPECT_FALSE(root.sheet(Sheet::firstRunGuide));
    EXPECT_FALSE(root.state().isShown(Sheet::firstRunGuide));
    EXPECT_EQ(root.selection(), ConfigSection::of(ConfigSection::Kind::general));
    EXPECT_FALSE(Preferences::standard().contains(QStringLiteral("quorvane.glassIntro.seen")));

    NoticeHub::shared().post(Notices::openGuide); // again, and out through the looks
    guide = qobject_cast<GuideSheet*>(root.sheet(Sheet::firstRunGuide));
    ASSERT_TRUE(guide);
    // This is a toggle, not a setter: it unticks because the box starts out ticked. Calling it
    // twice would bring the autostart entry back.
    guide->flow().toggleStartAtLogin(); // unticked: no autostart entry
    guide->pressTryLooks();
    EXPECT_FALSE(root.sheet(Sheet::firstRunGuide));
    EXPECT_EQ(root.selection(), ConfigSection::of(ConfigSection::Kind::general)); // on its look page
    EXPECT_EQ(Preferences::standard().stringValue(QStringLiteral("quorvane.settings.page")), QStringLiteral("look"));
    EXPECT_TRUE(Preferences::standard().boolValue(QStringLiteral("quorvane.glassIntro.seen")));
    EXPECT_FALSE(QFileInfo::exists(f.home.configDir() + QStringLiteral("/autostart/io.quorvane.Quorvane.desktop")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The guide ends at widgets: a finishing button pressed on an empty desktop
// places the starter desktop and shows it; closing places nothing, and a
// desktop with widgets keeps them as they are. Start at login is written by
// the finishing button only.
TEST(ConfigWindowRoot, TheGuidesFinishingButtonsPlaceTheStarterDesktopOnAnEmptyOne)
{
    Fixture f;
    FakeScreenProvider screens;
    // A fixed screen, whose second rectangle is 25 shorter than the first, is made current before
    // the grid is built, so the result does not hang on the display the test runs on.
    screens.list = {ScreenInfo{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
    ScreenProvider::setCurrent(&screens);
    GridStore grid(f.home.dataDir() + QStringLiteral("/grid.json"));
    ThemeStore theme;
    ConfigWindowRoot::Environment environment;
    environment.grid = &grid;
    environment.theme = &theme;
    ConfigWindowRoot::setEnvironment(environment);
    int shown = 0;
    // The first argument is the callback that shows the desktop; the counter tells whether
    // finishing the guide called it and how often.
    ConfigWindowRoot root([&] { ++shown; }, ConfigSection::widget(QStringLiteral("weather")));
    using Sheet = ConfigWindowState::Sheet;
    const QString entry = f.home.configDir() + QStringLiteral("/autostart/io.quorvane.Quorvane.desktop");
    // Asks for the sheet again after each notice, because the pointer from an earlier round is of
    // no use once that guide has ended. The result is null when no guide is up, hence the
    // assertion after each call.
    const auto openGuide = [&] {
        NoticeHub::shared().post(Notices::openGuide);
        return qobject_cast<GuideSheet*>(root.sheet(Sheet::firstRunGuide));
    };

    GuideSheet* guide = openGuide();
    ASSERT_TRUE(guide);
    guide->reject(); // Escape
    EXPECT_TRUE(grid.layout().instances.isEmpty());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(QFileInfo::exists(entry));

    guide = openGuide();
    ASSERT_TRUE(guide);
    guide->flow().go(5);
    EXPECT_TRUE(guide->flow().startAtLogin()) << "ticked at first";
    guide->press(GuideFlow::Button::startFrosted);
    // The number is kept rather than compared with a fixed one, so the starter desktop may change
    // its contents. The later round only needs the count to be the same as here.
    const int placed = int(grid.layout().instances.size());
    EXPECT_GT(placed, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_FALSE(root.sheet(Sheet::firstRunGuide));

    guide = openGuide();
    ASSERT_TRUE(guide);
    guide->pressTryLooks();
    EXPECT_EQ(int(grid.layout().instances.size()), placed) << "widgets already placed: nothing more";
    EXPECT_EQ(shown, 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The shared environment and screen provider point at locals of this test, so both are cleared
    // while those still exist.
    ConfigWindowRoot::setEnvironment({});
    ScreenProvider::setCurrent(nullptr);
}

// A sheet mapped before its window is stacked on its own: the window comes up
// over it and stays blocked. The guide of a first launch waits for the window.
TEST(ConfigWindowRoot, ASheetShowsOnceItsWindowIsMappedAsItsTransient)
{
    Fixture f;
    AppSettings settings(Preferences::standard(), {});
    ConfigWindowRoot::Environment environment;
    environment.settings = &settings;
    ConfigWindowRoot::setEnvironment(environment);
    QWidget host;
    // Empty until the factory is called. The comparison with true further down therefore fails
    // both when no sheet was asked for and when it was asked for too early.
    std::optional<bool> exposedAtSheet;
    ConfigWindowRoot::setSheetFactory([&](const ConfigSheets::SheetRequest& request) -> QWidget* {
        // windowHandle() is null until the widget has a native window, so it is tested before
        // isExposed().
        exposedAtSheet = request.window->windowHandle() && request.window->windowHandle()->isExposed();
        auto* sheet = new QDialog(request.window);
        sheet->setWindowModality(Qt::WindowModal);
        return sheet;
    });
    auto* root = new ConfigWindowRoot({}, ConfigSection::of(ConfigSection::Kind::general), &host);
    root->resize(900, 600);
    host.show(); // a first launch: the guide is due as the window appears
    using Sheet = ConfigWindowState::Sheet;
    // The state marks the guide as shown at once, while the sheet widget follows only after the
    // window is exposed. That is why the next lines wait for the exposure and then for the sheet.
    EXPECT_TRUE(root->state().isShown(Sheet::firstRunGuide));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->sheet(Sheet::firstRunGuide) != nullptr; }));
    QWidget* guide = root->sheet(Sheet::firstRunGuide);
    ASSERT_TRUE(guide);
    EXPECT_EQ(exposedAtSheet, true);
    EXPECT_TRUE(guide->isVisible());
    ASSERT_TRUE(guide->windowHandle());
    EXPECT_EQ(guide->windowHandle()->transientParent(), host.windowHandle());
    EXPECT_TRUE(root->raiseSheet());

    root->state().finishGuide(false);
    EXPECT_FALSE(root->sheet(Sheet::firstRunGuide));
    EXPECT_FALSE(root->raiseSheet());
    ConfigWindowRoot::setSheetFactory({});
    ConfigWindowRoot::setEnvironment({});
    // The root is a child of host, which would delete it as well; deleting it here first takes it
    // out of host's children, so it is destroyed only once.
    delete root;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SettingsWindow, SeenMeansExposedAndNotMinimised)
{
    Fixture f;
    SettingsWindow window({}, f.prefs);
    QList<bool> reports;
    QObject::connect(&window, &SettingsWindow::seenChanged, [&](bool seen) { reports << seen; });
    // Handling one event can queue others, as a change of window state does, so a single pass may
    // stop too soon. Ten passes let the window come to rest before it is looked at.
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    window.show();
    settle();
    EXPECT_TRUE(window.isSeen());
    window.showMinimized();
    settle();
    EXPECT_FALSE(window.isSeen());
    window.showNormal();
    settle();
    window.close();
    settle();
    // Four steps give four reports: shown true, minimised false, restored true, closed false. A
    // repeated report of the same value would make the list longer and fail.
    EXPECT_EQ(reports, (QList<bool>{true, false, true, false}));
}

// The tray, a second launch and a tile's Widget Settings… present the window:
// a minimised one comes back, a maximised one stays maximised.
TEST(SettingsWindow, PresentBringsAMinimisedWindowBack)
{
    Fixture f;
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    for (const bool maximised : {false, true}) {
        SettingsWindow window({}, f.prefs);
        maximised ? window.showMaximized() : window.show();
        settle();
        window.showMinimized();
        settle();
        ASSERT_FALSE(window.isSeen());
        // Only the minimised state may be dropped. Restoring with showNormal() would clear the
        // maximised state too and fail the second round.
        window.present();
        settle();
        EXPECT_FALSE(window.isMinimized()) << maximised;
        EXPECT_TRUE(window.isSeen()) << maximised;
        EXPECT_EQ(window.isMaximized(), maximised);
        window.present(); // already in front: stays as it is
        settle();
        EXPECT_TRUE(window.isSeen()) << maximised;
        EXPECT_EQ(window.isMaximized(), maximised);
    }
}

// Closing the focused window while it is destroyed changes the focus; the
// menus are not checked against a handler that is already gone.
TEST(SettingsWindow, ADestroyedWindowChecksNoMenus)
{
    Fixture f;
    bool destroying = false;
    int lateChecks = 0;
    MainMenuHandler handler;
    // Counts only the calls made once destruction has begun, since checks before that are
    // expected. The flag and the counter are locals that outlive the window, so a late call is
    // counted and reported.
    handler.canUndo = [&] {
        if (destroying)
            ++lateChecks;
        return false;
    };
    // Created on the heap so that the test chooses the moment of destruction, right after the flag
    // is set. The skip below returns from the test and so has to delete the window itself.
    auto* window = new SettingsWindow(handler, f.prefs);
    auto* editor = new QLineEdit;
    window->setContent(editor);
    window->show();
    window->activateWindow();
    editor->setFocus();
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != editor) {
        delete window;
        GTEST_SKIP() << "no keyboard focus on this platform";
    }
    destroying = true;
    delete window;
    EXPECT_EQ(lateChecks, 0);
}

// The Sort menu's title keeps its distance from the menu's edge, as an item does.
TEST(ConfigWindowRoot, TheSortMenusTitleIsPaddedLikeItsItems)
{
    Fixture f;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("weather")));
    root.resize(1000, 700);
    root.show();
    auto* sort = root.sidebar()->findChild<QToolButton*>(QStringLiteral("sortWidgets"));
    ASSERT_TRUE(sort && sort->menu());
    QMenu* menu = sort->menu();
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage picture = menu->grab().toImage();
    menu->hide();
    ASSERT_GT(picture.width(), 20);
    // One pixel near the top right corner serves as the background colour, on the assumption that
    // nothing is drawn there. The width check before it keeps the position inside the picture.
    const QRgb ground = picture.pixel(picture.width() - 4, 3);
    int inkNearEdge = 0, titleInk = 0;
    // Three columns on either side are left out, so the menu's own edge is not counted as ink.
    // Each comparison adds 1 for a pixel unlike the background: rows 2 to 4 must add nothing, rows
    // 5 to 21 must hold the title.
    for (int x = 3; x < picture.width() - 3; ++x) {
        for (int y = 2; y <= 4; ++y)
            inkNearEdge += picture.pixel(x, y) != ground;
        for (int y = 5; y < 22; ++y)
            titleInk += picture.pixel(x, y) != ground;
    }
    EXPECT_EQ(inkNearEdge, 0) << "something drawn 2 to 4 px under the menu's top edge";
    EXPECT_GT(titleInk, 40) << "the title is drawn below";
    // Actions without text are passed over, and a star marks those that can be checked, so a
    // checkable Name is listed as Name*.
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->text().isEmpty())
            items << action->text() + (action->isCheckable() ? QStringLiteral("*") : QString());
    EXPECT_EQ(items, QStringList({"Default order*", "Name*", "Recently used*"}));
}
