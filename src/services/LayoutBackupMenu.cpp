/*
 * Passes the two menu slots on to `LayoutBackup`'s interactive export and import; the shared
 * object is never deleted.
 */
#include "LayoutBackupMenu.h"

#include "LayoutBackup.h"

namespace qv {

LayoutBackupMenu& LayoutBackupMenu::shared()
{
    static LayoutBackupMenu* menu = new LayoutBackupMenu;
    return *menu;
}

void LayoutBackupMenu::exportLayout()
{
    LayoutBackup::exportInteractively();
}

void LayoutBackupMenu::importLayout()
{
    LayoutBackup::importInteractively();
}

} // namespace qv
