#pragma once

#include "services/backup/BackupDialogs.h"

namespace qv {

// The dialogs of saving, loading and restoring a whole setup in the running
// program: file choosers and message boxes over the active window.
BackupDialogs& standardBackupDialogs();

} // namespace qv
