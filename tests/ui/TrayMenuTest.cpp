/*
 * Checks the tray menu at two levels. TrayMenuModel::build turns a TrayMenuInput into a list of
 * entries, and the model tests change an input, build again and compare kinds, texts and
 * shortcuts. StatusBarController is then driven through hooks and a Preferences file in a scoped
 * data home, and the tests read back the QMenu it fills, the counters its hooks raise and the
 * stored hint flag.
 */
#include "support/TestEnv.h"
#include "settings/Preferences.h"
#include "ui/tray/StatusBarController.h"
#include "ui/tray/TrayMenuModel.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv;
using EntryKind = TrayMenuEntry::Kind;

namespace {

// Reduces a menu to its sequence of kinds, so one comparison catches a missing, extra or misplaced
// entry.
QList<EntryKind> kinds(const QList<TrayMenuEntry>& entries)
{
    QList<EntryKind> out;
    for (const auto& e : entries)
        out << e.kind;
    return out;
}

// The result refers into the given list. A call on a temporary, as in first(build(input),
// kind).text, must therefore be used up within the same expression. A miss records a failure and
// returns a static separator, so the caller still has a valid object to read.
const TrayMenuEntry& first(const QList<TrayMenuEntry>& entries, EntryKind kind)
{
    static const TrayMenuEntry none{EntryKind::separator, {}, {}, true, {}, {}};
    for (const auto& e : entries)
        if (e.kind == kind)
            return e;
    ADD_FAILURE() << "no entry of kind " << int(kind);
    return none;
}

} // namespace

TEST(TrayMenu, PlainMenuHasOpenToggleUndoRedoAndQuit)
{
    TrayMenuInput input;
    const auto entries = TrayMenuModel::build(input);
    EXPECT_EQ(kinds(entries), (QList<EntryKind>{EntryKind::open, EntryKind::toggle, EntryKind::undo, EntryKind::redo, EntryKind::separator, EntryKind::quit}));
    EXPECT_EQ(first(entries, EntryKind::open).text, QStringLiteral("Open Quorvane…"));
    EXPECT_FALSE(first(entries, EntryKind::undo).enabled);
    EXPECT_FALSE(first(entries, EntryKind::redo).enabled);
    EXPECT_EQ(first(entries, EntryKind::quit).shortcut, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The list built above is a snapshot and keeps its disabled undo; the change shows in a new
    // build.
    input.canUndo = true;
    EXPECT_TRUE(first(TrayMenuModel::build(input), EntryKind::undo).enabled);
}

TEST(TrayMenu, ParkedWidgetsAreCountedInADisabledItem)
{
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {1, "1 widget is parked here until its display is back"},
        {3, "3 widgets are parked here until their display is back"},
    };
    for (const auto& c : cases) {
        TrayMenuInput input;
        input.visitorCount = c.count;
        const auto entries = TrayMenuModel::build(input);
        ASSERT_EQ(entries.first().kind, EntryKind::visitors);
        EXPECT_EQ(entries.first().text, QString::fromUtf8(c.text));
        EXPECT_FALSE(entries.first().enabled);
        EXPECT_EQ(entries.first().symbol, QStringLiteral("display.trianglebadge.exclamationmark"));
        // The separator sets the count apart from the commands that follow it.
        EXPECT_EQ(entries.at(1).kind, EntryKind::separator);
    }
}

TEST(TrayMenu, UpdateItemOnlyWhileAnUpdaterRuns)
{
    TrayMenuInput input;
    input.availableVersion = QStringLiteral("2.4.0");
    EXPECT_FALSE(kinds(TrayMenuModel::build(input)).contains(EntryKind::update));
    // A known version alone gave no entry above: the running updater decides whether there is one,
    // the version decides its text.
    input.updaterRunning = true;
    EXPECT_EQ(first(TrayMenuModel::build(input), EntryKind::update).text, QStringLiteral("Update available: 2.4.0…"));
    input.availableVersion.reset(); // checking, idle and the rest
    EXPECT_EQ(first(TrayMenuModel::build(input), EntryKind::update).text, QStringLiteral("Check for Updates…"));
}

TEST(TrayMenu, NoticeComesFirstWithItsSymbolOrTheDefault)
{
    TrayMenuInput input;
    input.notice = TrayMenuInput::NoticeItem{QStringLiteral("n1"), QStringLiteral("Hello"), QStringLiteral("Body"), {}};
    auto entries = TrayMenuModel::build(input);
    EXPECT_EQ(entries.first().kind, EntryKind::notice);
    EXPECT_EQ(entries.first().noticeId, QStringLiteral("n1"));
    EXPECT_EQ(entries.first().symbol, QStringLiteral("megaphone.fill"));
    input.notice->symbol = QStringLiteral("star.fill");
    EXPECT_EQ(TrayMenuModel::build(input).first().symbol, QStringLiteral("star.fill"));
}

TEST(TrayMenu, HotKeyLetterBecomesTheToggleKey)
{
    const struct {
        const char* text;
        Qt::KeyboardModifiers mods;
        QKeySequence expected;
    } cases[] = {
        {"Alt+Ctrl+W", Qt::AltModifier | Qt::ControlModifier, QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_W)},
        {"Meta+7", Qt::MetaModifier | Qt::KeypadModifier, QKeySequence(Qt::META | Qt::Key_7)},
        {"Ctrl+Space", Qt::ControlModifier, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"Ctrl+/", Qt::ControlModifier, QKeySequence()},
        {"", Qt::NoModifier, QKeySequence()},
    };
    // A letter or digit carries over with its modifiers, less the keypad flag: "Meta+7" gives Meta
    // and 7. Space keeps Ctrl but is replaced by E, while "/" and an empty text leave the toggle
    // without a shortcut.
    for (const auto& c : cases) {
        TrayMenuInput input;
        input.hotKeyText = QString::fromUtf8(c.text);
        input.hotKeyModifiers = c.mods;
        EXPECT_EQ(first(TrayMenuModel::build(input), EntryKind::toggle).shortcut, c.expected) << c.text;
    }
    EXPECT_EQ(TrayMenuModel::menuKey(QStringLiteral("Alt+Ctrl+W")), QChar(u'w'));
}

TEST(StatusBarController, RebuildsOnEachOpeningAndRecordsTheNoticeEachTime)
{
    test::ScopedDataHome home;
    Preferences prefs(home.configDir() + QStringLiteral("/p.json"));
    int undone = 0, shown = 0;
    bool canUndo = false;
    // The hooks capture these locals by reference, so the locals are declared before the
    // controller and outlive it.
    TrayHooks hooks;
    hooks.canUndo = [&] { return canUndo; };
    hooks.undo = [&] { ++undone; };
    hooks.notice = [](const QDateTime&) {
        return std::optional(TrayMenuInput::NoticeItem{QStringLiteral("n"), QStringLiteral("News & Tips"), {}, {}});
    };
    hooks.noticeShown = [&](const QString&, const QDateTime&) { ++shown; };
    StatusBarController tray(hooks, prefs);
    tray.rebuildMenu();
    // Looks the action up by its text on each call, because a pointer kept across rebuildMenu
    // could refer to an action of the earlier menu.
    const auto undoAction = [&] {
        for (QAction* a : tray.menu()->actions())
            if (a->text() == QStringLiteral("Undo Layout Change"))
                return a;
        // The cast gives both return statements the type QAction*, which the lambda's deduced
        // return type needs.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(undoAction());
    EXPECT_FALSE(undoAction()->isEnabled());
    canUndo = true;
    tray.rebuildMenu();
    ASSERT_TRUE(undoAction()->isEnabled());
    undoAction()->trigger();
    EXPECT_EQ(undone, 1);
    // Two rebuilds make two reports; neither the constructor nor the triggered undo adds one.
    EXPECT_EQ(shown, 2); // the notice service keeps one impression per run
    // The feed's "&" is shown, not taken as a mnemonic.
    EXPECT_EQ(tray.menu()->actions().first()->text(), QStringLiteral("News && Tips"));
}

TEST(StatusBarController, HintShowsOnceWhenPending)
{
    test::ScopedDataHome home;
    Preferences prefs(home.configDir() + QStringLiteral("/p.json"));
    StatusBarController tray({}, prefs);
    // With nothing stored, asking must not create the key.
    tray.showHintIfPending();
    EXPECT_FALSE(prefs.contains(StatusBarController::hintPendingKey()));
    prefs.setValue(StatusBarController::hintPendingKey(), QStringLiteral("true")); // the wrong type is not a wish
    tray.showHintIfPending();
    // A used-up hint is stored as false, so the untouched string shows that the call passed it
    // over.
    EXPECT_EQ(prefs.object(StatusBarController::hintPendingKey()), QVariant(QStringLiteral("true")));
    prefs.setValue(StatusBarController::hintPendingKey(), true);
    tray.showHintIfPending();
    EXPECT_EQ(prefs.object(StatusBarController::hintPendingKey()), QVariant(false));
    tray.showHintIfPending(); // cleared: nothing more
    EXPECT_EQ(prefs.object(StatusBarController::hintPendingKey()), QVariant(false));
}
