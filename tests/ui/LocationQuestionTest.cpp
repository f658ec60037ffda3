/*
 * Closes the location question in four ways and checks what its callback receives. Each round
 * opens a new box, acts on it once, expects exactly one answer and then waits for the box to be
 * deleted.
 */
#include "ui/window/LocationQuestion.h"
#include "support/TestEnv.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

using qv::LocationQuestion;

TEST(LocationQuestion, AllowAnswersYesAndEveryOtherWayOfClosingNoWithoutBlocking)
{
    enum class Act { allow, refuse, escape, close };
    struct Case { Act act; bool allowed; };
    for (const Case& c : {Case{Act::allow, true}, Case{Act::refuse, false}, Case{Act::escape, false}, Case{Act::close, false}}) {
        std::vector<bool> answers;
        // The QPointer turns null when the box is deleted, which the wait at the end of the round
        // relies on.
        QPointer<QMessageBox> box = LocationQuestion::ask([&](bool allowed) { answers.push_back(allowed); });
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible()); // shown, and ask() returned at once
        EXPECT_TRUE(answers.empty());
        const QList<QAbstractButton*> buttons = box->buttons();
        // The click below tells the buttons apart only as default and not default, so there must
        // be exactly two.
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Allow"));
        if (c.act == Act::allow) {
            const qv::test::ReviewPictureDir dir("QVX_TEST_PICTURES");
            EXPECT_TRUE(box->grab().save(dir.filePath(QStringLiteral("location-question.png"))));
        }
        if (c.act == Act::close) {
            box->close();
        } else if (c.act == Act::escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
        } else {
            // For allow this clicks the default button, for refuse the other one.
            for (QAbstractButton* button : buttons)
                if ((button == box->defaultButton()) == (c.act == Act::allow))
                    button->click();
        }
        // No events are processed in between, so the answer has to arrive during the act itself.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front(), c.allowed);
        EXPECT_TRUE(qv::test::waitUntil([&] { return box.isNull(); }, 2000)); // the box goes with its answer
    }
}
