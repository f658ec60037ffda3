/*
 * Runs the quit question once per button and checks the texts it shows and the answer it returns,
 * reading and answering the box from a timer because ask() does not return until a button is
 * chosen.
 */
#include "ui/window/QuitQuestion.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using qv::QuitQuestion;

// The question names what stays running on this desktop (the tray item), and
// each button gives its own answer.
TEST(QuitQuestion, SaysWhereQuorvaneKeepsRunningAndAnswersByButton)
{
    const struct {
        const char* button;
        QuitQuestion::Answer answer;
    } cases[] = {
        {"Keep Widgets", QuitQuestion::Answer::keep},
        {"Quit Quorvane", QuitQuestion::Answer::quit},
        {"Cancel", QuitQuestion::Answer::cancel},
    };
    for (const auto& c : cases) {
        QString informative, title;
        QStringList buttons;
        // Must be queued before ask() is called: it fires in the event loop that the open box
        // runs. Capturing by reference holds because the strings and the list outlive that call.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            title = box->text();
            informative = box->informativeText();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == QLatin1String(c.button))
                    b->click();
            }
        });
        EXPECT_EQ(QuitQuestion::ask(nullptr), c.answer) << c.button;
        EXPECT_EQ(title, QStringLiteral("Leave widgets on the Desktop?"));
        EXPECT_EQ(informative, QStringLiteral("Quorvane can keep running in the system tray."));
        EXPECT_FALSE(informative.contains(QStringLiteral("menu bar")));
        EXPECT_EQ(buttons.size(), 3);
    }
}
