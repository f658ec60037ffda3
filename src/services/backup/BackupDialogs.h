#pragma once

#include <QString>

namespace qv {

// The dialogs of saving, loading and restoring a whole setup: file choosers,
// the confirmation and the failure alert. Tests put their own answers in place.
class BackupDialogs {
public:
    virtual ~BackupDialogs() = default;

    // The chosen file to save to, or an empty text when the user cancelled.
    virtual QString chooseSaveFile(const QString& proposedName, const QString& message) = 0;
    // The chosen file to load, or an empty text when the user cancelled.
    virtual QString chooseOpenFile(const QString& message) = 0;
    // True only for the confirming button.
    virtual bool confirm(const QString& title, const QString& body, const QString& confirmButton,
                         const QString& cancelButton) = 0;
    virtual void warn(const QString& message, const QString& informative) = 0;

    // What answers while the program has put no dialogs in place (modes and
    // processes without a window): nothing is chosen or confirmed, and a
    // warning goes to the log.
    static BackupDialogs& unattended();
};

} // namespace qv
