/*
 * Asks whether the location may be used, in a message box that does not block: ask() returns the
 * open box at once, and the choice arrives later through the callback.
 */
#include "LocationQuestion.h"

#include "settings/Localization.h"
#include "ui/kit/KitDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv {

QMessageBox* LocationQuestion::ask(std::function<void(bool allowed)> answer, QWidget* parent)
{
    const QString title = L(QStringLiteral("weather.location.title"), QStringLiteral("Allow Quorvane to use your location?"));
    auto* box = new QMessageBox(parent);
    // The box deletes itself once closed, so a caller must not use the returned pointer after
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("LocationQuestion"));
    UI::styleMessageBox(*box);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(L(QStringLiteral("weather.location.message"),
                              QStringLiteral("Your location is used to show the weather where you are. Without it, "
                                             "your place is not looked up: choose a city in the widget settings.")));
    box->setTextFormat(Qt::PlainText);
    QPushButton* allow = box->addButton(L(QStringLiteral("weather.location.allow"), QStringLiteral("Allow")), QMessageBox::AcceptRole);
    QPushButton* refuse = box->addButton(L(QStringLiteral("weather.location.deny"), QStringLiteral("Don\u2019t Allow")), QMessageBox::RejectRole);
    box->setDefaultButton(allow);
    // Escape and the window's close button count as this button, so they refuse.
    box->setEscapeButton(refuse);
    // Every way of closing the box (a button, Escape, the window's close button) answers.
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, answer = std::move(answer)] {
        // True only for the Allow button. The callback is called without a test for empty, so it
        // has to be set.
        answer(box->clickedButton() == allow);
    });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace qv
