/*
 * Sends key and input method events to a search field and records the queries, moves and opens it
 * reports. The window must be active before the first key, since focus and shortcuts depend on it.
 * All steps share one field, so text and focus carry over: the "cl" typed early is what the
 * composing and Escape steps start from.
 */
#include "ui/sidebar/SidebarSearchField.h"

#include <QDialog>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

TEST(SidebarSearchField, KeysGoToTheSidebarUnlessComposing)
{
    QWidget window;
    auto* field = new SidebarSearchField(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QString query;
    QList<int> moves;
    int opens = 0;
    bool handles = true;
    QObject::connect(field, &SidebarSearchField::queryEdited, [&](const QString& q) { query = q; });
    field->onMove = [&](int step) { moves.append(step); return handles; };
    field->onOpen = [&] { ++opens; return handles; };

    other->setFocus();
    QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(field->hasFocus()); // Ctrl+Shift+F is not the field's
    QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClicks(field, "cl");
    EXPECT_EQ(query, "cl"); // each keystroke at once
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(moves, QList<int>({1, -1}));
    EXPECT_EQ(opens, 1);

    // While an input method composes, the keys are its own.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(field, &preedit);
    EXPECT_TRUE(field->isComposing());
    // A query set from outside must not disturb a composition either; the text is still "cl"
    // below.
    field->setQuery("elsewhere");
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(moves.size(), 2);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(field->text(), "cl");
    // An empty commit ends the composition without adding text.
    QInputMethodEvent commit;
    commit.setCommitString(QString());
    QApplication::sendEvent(field, &commit);
    EXPECT_FALSE(field->isComposing());

    // Sent by hand rather than with keyClick(), because the test needs to see whether the field
    // accepted the event.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(query, "");
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &again);
    EXPECT_FALSE(again.isAccepted()); // an empty field passes Escape on

    // Only the visible placeholder gets shorter; screen readers keep the full name.
    field->setNarrow(true);
    EXPECT_EQ(field->placeholderText(), "Search");
    EXPECT_EQ(field->accessibleName(), "Search widgets");

    // A modal dialog keeps Ctrl+F.
    other->setFocus();
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    // Sent to the window behind the dialog, where the shortcut would otherwise move the focus to
    // the field.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(field->hasFocus());
}
