/*
 * Asks for folders through Qt's dialogs, reached by way of a function that tests can replace:
 * current() gives the replacement while one is set and the real dialogs otherwise.
 */
#include "widgets/common/FileChoosers.h"

#include <QFileDialog>
#include <QListView>
#include <QTreeView>

namespace qv {

namespace {

QStringList chooseFolders(QWidget* parent, const QString& title, const QString& start, bool multiple)
{
    if (!multiple) {
        const QString one = QFileDialog::getExistingDirectory(parent, title, start);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // Qt's own dialog, because the desktop's allows only one folder.
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Directory mode alone selects one folder. The views exist to be found only because the native
    // dialog was turned off above.
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<FileChoosers>& testing()
{
    static std::optional<FileChoosers> choosers;
    return choosers;
}

} // namespace

const FileChoosers& FileChoosers::current()
{
    static const FileChoosers dialogs{chooseFolders};
    return testing() ? *testing() : dialogs;
}

void FileChoosers::setForTesting(std::optional<FileChoosers> choosers)
{
    // An empty optional brings the dialogs back; references current() gave to an earlier
    // replacement do not outlive this.
    testing() = std::move(choosers);
}

} // namespace qv
