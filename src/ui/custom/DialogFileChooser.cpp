/*
 * Asks the user for one path to open or save, through a window-modal Qt dialog that blocks until
 * it closes. Both methods share runDialog() and differ only in its save flag, and a cancelled
 * dialog gives nullopt. No file is read or written here.
 */
#include "DialogFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>

// The category is defined in CustomWidgetsPaneModel.cpp outside the namespace, so it must be
// declared outside it here too.
Q_DECLARE_LOGGING_CATEGORY(lcCustomPage)

namespace qv {

namespace {

std::optional<QString> runDialog(QWidget* parent, const FileChooser::Request& request, bool save)
{
    QFileDialog dialog(parent, request.title, request.directory.isEmpty() ? QDir::homePath() : request.directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(save ? QStringLiteral("customExportPanel") : QStringLiteral("customImportPanel"));
    dialog.setNameFilters(request.nameFilters);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (save && !request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
    // The panel's own note sits inside it, under its fields, never in its title.
    QString shown;
    if (!request.message.isEmpty()) {
        // The note depends on the Qt dialog having a grid layout. With any other layout it is left
        // out, and the log line shows an empty text.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* note = new QLabel(request.message, &dialog);
            note->setObjectName(QStringLiteral("filePanelMessage"));
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            // rowCount() is the first row past the existing ones, and the note spans every column.
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
            shown = note->text();
        }
    }
    qCInfo(lcCustomPage, "custom file panel: %s | %s", qPrintable(dialog.windowTitle()), qPrintable(shown));
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> DialogFileChooser::openFile(QWidget* parent, const Request& request) { return runDialog(parent, request, false); }
std::optional<QString> DialogFileChooser::saveFile(QWidget* parent, const Request& request) { return runDialog(parent, request, true); }

FileChooser& DialogFileChooser::current()
{
    static DialogFileChooser dialogs;
    // Asked at each call, so a chooser installed later takes over from the static one.
    FileChooser* installed = FileChooser::shared();
    return installed ? *installed : dialogs;
}

} // namespace qv
