/*
 * Declares the dialog-backed implementation of BoardDialogs, whose calls block until the user
 * answers and, since they create widgets, must be made on the GUI thread.
 */
#pragma once

#include "services/backup/LayoutShare.h"

namespace qv {

// The board panels and alerts as modal Qt dialogs.
class BoardDialogBoxes : public BoardDialogs {
public:
    std::optional<QString> chooseSavePath(const QString& proposedName, const QString& message) override;
    std::optional<QString> chooseOpenPath(const QString& message) override;
    Answer ask(const QString& message, const QString& informative, const QStringList& buttons) override;
    void warn(const QString& message, const QString& informative) override;
    void inform(const QString& message, const QString& informative) override;
};

} // namespace qv
