/*
 * Gives the calendar service a function that asks the user for access and passes the answer to the
 * service's callback. The question opens without blocking: the function returns while the box is
 * still on screen, and the callback runs later, from the box's finished signal. The box therefore
 * lives on the heap and deletes itself on closing.
 */
#include "app/CalendarAccessPrompt.h"

#include "services/calendar/CalendarService.h"
#include "settings/Localization.h"
#include "ui/kit/KitDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace qv {

void CalendarAccessPrompt::install()
{
    CalendarService::setAccessPrompt([](std::function<void(bool)> done) {
        auto* box = new QMessageBox(QMessageBox::Question, L(QStringLiteral("cal.access.title"), QStringLiteral("Show your calendar events?")),
                                    L(QStringLiteral("cal.access.title"), QStringLiteral("Show your calendar events?")));
        box->setTextFormat(Qt::PlainText);
        UI::styleMessageBox(*box);
        box->setInformativeText(L(QStringLiteral("cal.access.body"),
                                  QStringLiteral("Quorvane reads your calendars on this computer to show your events on the desktop. "
                                                 "Nothing leaves this computer.")));
        QPushButton* allow = box->addButton(L(QStringLiteral("cal.access.allow"), QStringLiteral("Allow")), QMessageBox::AcceptRole);
        box->addButton(L(QStringLiteral("cal.access.deny"), QStringLiteral("Don't Allow")), QMessageBox::RejectRole);
        box->setDefaultButton(allow);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Answered once, whichever way the box closes.
        auto answered = std::make_shared<bool>(false);
        // The lambda holds its own copies of the callback and the shared flag, because the
        // installed function has returned by the time it runs. With the box as context, the
        // connection ends with the box.
        QObject::connect(box, &QMessageBox::finished, box, [box, allow, done, answered](int) {
            if (*answered)
                return;
            *answered = true;
            // Only a click on Allow grants access; Don't Allow, Escape and closing the window all
            // report false.
            done(box->clickedButton() == allow);
        });
        box->open();
        box->raise();
        box->activateWindow();
    });
}

} // namespace qv
