/*
 * Implements the backup dialogs with Qt's file chooser and message boxes. Each call builds its
 * dialog on the stack, blocks in exec() and returns the user's choice as a plain value, so nothing
 * is kept between calls. An empty path means that the user cancelled.
 */
#include "ui/window/StandardBackupDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>

namespace qv {

namespace {

// Two semicolons separate the filters in Qt's syntax.
const QString kFilter = QStringLiteral("Quorvane Layout (*.qvnlayout);;JSON (*.json)");

class WidgetBackupDialogs final : public BackupDialogs {
public:
    QString chooseSaveFile(const QString& proposedName, const QString& message) override
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QFileDialog dialog(QApplication::activeWindow(), message, folder + QLatin1Char('/') + proposedName, kFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the typed name has no suffix: "desk" becomes "desk.qvnlayout", while
        // "desk.json" stays as it is.
        dialog.setDefaultSuffix(QStringLiteral("qvnlayout"));
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    QString chooseOpenFile(const QString& message) override
    {
        QFileDialog dialog(QApplication::activeWindow(), message, QString(), kFilter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Limits the choice to one file that exists, so first() below is the whole selection.
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    // True after a click on the confirm button, which Return also presses. Escape and closing the
    // box click cancel and give false.
    bool confirm(const QString& title, const QString& body, const QString& confirmButton,
                 const QString& cancelButton) override
    {
        QMessageBox box(QMessageBox::Warning, title, title);
        // Shows the main text literally, so a title holding "<b>" is not read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(body);
        QPushButton* ok = box.addButton(confirmButton, QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(cancelButton, QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == ok;
    }

    void warn(const QString& message, const QString& informative) override
    {
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(informative);
        box.exec();
    }
};

} // namespace

BackupDialogs& standardBackupDialogs()
{
    // Created at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static WidgetBackupDialogs dialogs;
    return dialogs;
}

} // namespace qv
