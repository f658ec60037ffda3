/*
 * Shows the board's file pickers, its three-way question and its alerts as Qt dialogs, and turns
 * the user's choice into a return value. Calls run a nested event loop and return once the dialog
 * closes. A dismissed picker yields no path and a dismissed question yields cancel, so callers
 * needn't tell closing from declining. Both kinds of message box pass their informative text
 * through one helper that turns plain text into escaped HTML.
 */
#include "BoardDialogBoxes.h"

#include "ui/kit/KitDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {

// The text escaped, its blank lines kept as paragraph breaks.
QString paragraphs(const QString& informative)
{
    QString html;
    // Escaping has to come before the line breaks go in, or the break tags would be escaped too.
    // "a\nb\n\nc" gives two paragraphs, the first with a break between a and b; empty text gives
    // an empty string.
    for (const QString& part : informative.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        html += QStringLiteral("<p>%1</p>").arg(part.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    return html;
}

void showAlert(QMessageBox::Icon icon, const QString& message, const QString& informative)
{
    QMessageBox box(icon, QString(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    UI::styleMessageBox(box);
    box.setInformativeText(paragraphs(informative));
    box.exec();
}

} // namespace

std::optional<QString> BoardDialogBoxes::chooseSavePath(const QString& proposedName, const QString& message)
{
    // The default suffix below needs a dialog object; the static helper used for opening takes
    // none. It is added to a typed name that has no suffix.
    QFileDialog dialog(nullptr, message, QDir::home().filePath(proposedName), LayoutShare::nameFilters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(LayoutShare::fileExtension);
    dialog.setLabelText(QFileDialog::FileName, message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> BoardDialogBoxes::chooseOpenPath(const QString& message)
{
    const QString path = QFileDialog::getOpenFileName(nullptr, message, QDir::homePath(), LayoutShare::nameFilters);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

BoardDialogs::Answer BoardDialogBoxes::ask(const QString& message, const QString& informative,
                                           const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, QString(), message);
    box.setTextFormat(Qt::PlainText);
    UI::styleMessageBox(box);
    box.setInformativeText(paragraphs(informative));
    // The labels are read by position: add, replace, cancel. value() gives an empty label for a
    // missing entry instead of reading past the list.
    QPushButton* add = box.addButton(buttons.value(0), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(buttons.value(1), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(buttons.value(2), QMessageBox::RejectRole);
    box.setDefaultButton(add);
    box.setEscapeButton(cancel);
    box.activateWindow();
    box.exec();
    if (box.clickedButton() == add)
        return Answer::add;
    if (box.clickedButton() == replace)
        return Answer::replace;
    // Escape, the cancel button and closing the window all end here, so replace is returned only
    // after a click on its own button.
    return Answer::cancel;
}

void BoardDialogBoxes::warn(const QString& message, const QString& informative)
{
    showAlert(QMessageBox::Warning, message, informative);
}

void BoardDialogBoxes::inform(const QString& message, const QString& informative)
{
    showAlert(QMessageBox::Information, message, informative);
}

} // namespace qv
