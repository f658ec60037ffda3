#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace qv {

// The dialogs settings views choose files and folders with, modal on the
// main thread. Tests put their own answers in place of the dialogs.
struct FileChoosers {
    // The chosen folders (one at most unless `multiple`); empty when cancelled.
    std::function<QStringList(QWidget* parent, const QString& title, const QString& start, bool multiple)> folders;

    static const FileChoosers& current();
    static void setForTesting(std::optional<FileChoosers> choosers);
};

} // namespace qv
