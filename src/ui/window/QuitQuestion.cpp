/*
 * Asks in an application-modal box and turns the button that ended it into an answer. exec() runs
 * its own event loop, so the caller waits in ask() while the rest of the program keeps handling
 * events. The box lives on the stack and is gone once ask() returns.
 */
#include "QuitQuestion.h"

#include "settings/Localization.h"
#include "ui/kit/KitDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv {

QuitQuestion::Answer QuitQuestion::ask(QWidget* parent)
{
    const QString title = L(QStringLiteral("quit.keep.title"), QStringLiteral("Leave widgets on the Desktop?"));
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("QuitQuestion"));
    UI::styleMessageBox(box);
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(L(QStringLiteral("quit.keep.message"), QStringLiteral("Quorvane can keep running in the system tray.")));
    box.setTextFormat(Qt::PlainText);
    QPushButton* keep = box.addButton(L(QStringLiteral("quit.keep.action"), QStringLiteral("Keep Widgets")), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(L(QStringLiteral("menu.quit"), QStringLiteral("Quit Quorvane")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (box.clickedButton() == keep)
        return Answer::keep;
    if (box.clickedButton() == quit)
        return Answer::quit;
    // Escape and the window's close button count as a click on cancel. A box ended with no button
    // clicked lands here too, so quitting takes an explicit click.
    return Answer::cancel;
}

} // namespace qv
